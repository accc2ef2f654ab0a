#include "platform/dos_path.h"

#include <cstddef>

#include "base/text.h"

namespace veldrank {

std::string_view WithoutDrive(std::string_view dosPath) {
  if (dosPath.size() >= 2 && IsAsciiLetter(dosPath[0]) && dosPath[1] == ':') {
    dosPath.remove_prefix(2);
  }
  return dosPath;
}

void DosPathToHost(std::string_view dosPath, std::string* host) {
  host->assign(WithoutDrive(dosPath));
  // Every byte stored, so that the compiler does the loop many bytes at a time.
  for (char& c : *host) c = c == '\\' ? '/' : c;
}

std::string DosPathToHost(std::string_view dosPath) {
  std::string host;
  DosPathToHost(dosPath, &host);
  return host;
}

Text255 WithoutExtension(std::string_view path) {
  // Only the file's own name has an extension: a full stop in a folder's name
  // (the program's directory may hold one) must not cut the path there.
  const std::size_t separator = path.find_last_of("\\/");
  const std::size_t nameStart = separator == std::string_view::npos ? 0 : separator + 1;
  const std::size_t stop = path.rfind('.');
  if (stop == std::string_view::npos || stop <= nameStart) return path;
  return path.substr(0, stop);
}

Text255 WithBackslash(std::string_view path) {
  Text255 result(path);
  if (result.empty()) return result;
  const char last = result[result.size() - 1];
  if (last != '\\' && last != '/' && last != ':') result += '\\';
  return result;
}

}  // namespace veldrank
