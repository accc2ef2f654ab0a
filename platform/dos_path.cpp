#include "platform/dos_path.h"

#include "base/text.h"

namespace veldrank {

std::string DosPathToHost(std::string_view dosPath) {
  if (dosPath.size() >= 2 && IsAsciiLetter(dosPath[0]) && dosPath[1] == ':') {
    dosPath.remove_prefix(2);
  }
  std::string host(dosPath);
  for (char& c : host) {
    if (c == '\\') c = '/';
  }
  return host;
}

}  // namespace veldrank
