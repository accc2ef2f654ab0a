// Where the program lives, found the way a shell found it: from the start path,
// or from PATH when the start path is a bare name. Symbolic links are kept, so a
// link's folder is the program's home.
#include "platform/process.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace veldrank {

namespace {

// The search path execvp uses when PATH is not set.
constexpr std::string_view kDefaultPath = "/bin:/usr/bin";

// The current directory; empty when it cannot be found out.
std::string CurrentDirectory() {
  std::vector<char> buffer(256);
  for (;;) {
    if (getcwd(buffer.data(), buffer.size()) != nullptr) return std::string(buffer.data());
    if (errno != ERANGE) return std::string();
    buffer.resize(buffer.size() * 2);
  }
}

// `path` made absolute against the current directory, with "." and empty
// components left out. ".." stays: it means something else after a link.
std::string Absolute(std::string_view path) {
  std::string whole;
  if (path.empty() || path.front() != '/') {
    // Without a known current directory the path stays relative to it.
    whole = CurrentDirectory();
    if (!whole.empty()) whole += '/';
  }
  whole += path;
  std::string result = (!whole.empty() && whole.front() == '/') ? "/" : "";
  std::size_t start = 0;
  while (start <= whole.size()) {
    std::size_t end = whole.find('/', start);
    if (end == std::string::npos) end = whole.size();
    const std::string_view component = std::string_view(whole).substr(start, end - start);
    start = end + 1;
    if (component.empty() || component == ".") continue;
    if (!result.empty() && result.back() != '/') result += '/';
    result += component;
  }
  return result;
}

std::string WithSlash(std::string directory) {
  if (directory.empty()) return "./";
  if (directory.back() != '/') directory += '/';
  return directory;
}

bool IsExecutableFile(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The PATH entry that holds an executable file `name`, as a shell finds it;
// empty entries mean the current directory. Nothing found gives "".
std::string FindOnPath(std::string_view name) {
  const char* variable = std::getenv("PATH");
  const std::string_view path = variable != nullptr ? std::string_view(variable) : kDefaultPath;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find(':', start);
    if (end == std::string_view::npos) end = path.size();
    std::string entry(path.substr(start, end - start));
    start = end + 1;
    if (entry.empty()) entry = ".";
    if (IsExecutableFile(WithSlash(entry) + std::string(name))) return entry;
  }
  return std::string();
}

}  // namespace

std::string ProgramDirectory(std::string_view argv0) {
  const std::size_t slash = argv0.rfind('/');
  if (slash != std::string_view::npos) return WithSlash(Absolute(argv0.substr(0, slash + 1)));
  std::string found = argv0.empty() ? std::string() : FindOnPath(argv0);
  // A name found nowhere was started from the current directory.
  if (found.empty()) found = ".";
  return WithSlash(Absolute(found));
}

std::string ProgramFileName(std::string_view argv0) {
  const std::size_t slash = argv0.rfind('/');
  return std::string(slash == std::string_view::npos ? argv0 : argv0.substr(slash + 1));
}

}  // namespace veldrank
