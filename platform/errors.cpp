#include "platform/errors.h"

#include <cstring>
#include <string>

#include "platform/file_system.h"

namespace veldrank {

RunStop::RunStop(int code, std::string_view operation, std::string_view hostPath) : code_(code) {
  line_ = "Runtime error ";
  line_.append(std::to_string(code));
  for (std::string_view part : {operation, hostPath}) {
    if (part.empty()) continue;
    line_.push_back(' ');
    line_.append(part);
  }
  line_.append(": ");
  line_ += std::strerror(code);
}

void CheckFileOperation(int error, std::string_view operation, FileSystem& fs,
                        std::string_view path) {
  if (error != 0) throw RunStop(error, operation, fs.HostPath(path));
}

}  // namespace veldrank
