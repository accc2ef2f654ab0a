#include "platform/errors.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/file_system.h"

namespace veldrank {

namespace {

// The C library's text for the error number. The Windows C library has texts
// for the classic numbers only; the others this program reports get theirs here.
std::string ErrorText(int code) {
#if defined(_WIN32)
  switch (code) {
    case ENODATA:
      return "No data available";
    case ELOOP:
      return "Too many levels of symbolic links";
    case ENOTSUP:
      return "Operation not supported";
    default:
      break;
  }
  char text[256];
  if (strerror_s(text, sizeof text, code) != 0) return "Unknown error " + std::to_string(code);
  return text;
#else
  return std::strerror(code);
#endif
}

}  // namespace

RunStop::RunStop(int code, std::string_view operation, std::string_view hostPath) : code_(code) {
  line_ = "Runtime error ";
  line_.append(std::to_string(code));
  for (std::string_view part : {operation, hostPath}) {
    if (part.empty()) continue;
    line_.push_back(' ');
    line_.append(part);
  }
  line_.append(": ");
  line_ += ErrorText(code);
}

void StopOnFileError(int error, std::string_view operation, FileSystem& fs, std::string_view path) {
  throw RunStop(error, operation, fs.HostPath(path));
}

}  // namespace veldrank
