#include "platform/text_file.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace veldrank {

namespace {

constexpr char kCtrlZ = 26;
constexpr std::size_t kWholeFile = static_cast<std::size_t>(-1);

}  // namespace

std::vector<std::string> SplitTextLines(std::string_view contents) {
  if (const std::size_t end = contents.find(kCtrlZ); end != std::string_view::npos) {
    contents = contents.substr(0, end);
  }
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < contents.size()) {
    const std::size_t end = contents.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.emplace_back(contents.substr(start));
      break;
    }
    lines.emplace_back(contents.substr(start, end - start));
    start = end + 1;
    if (contents[end] == '\r' && start < contents.size() && contents[start] == '\n') ++start;
  }
  return lines;
}

int ReadTextLines(InputFile& file, std::vector<std::string>* lines) {
  std::string contents;
  if (const int error = ReadToEnd(file, kWholeFile, &contents); error != 0) return error;
  *lines = SplitTextLines(contents);
  return 0;
}

}  // namespace veldrank
