#include "gamedata/spouse.h"

#include <cstddef>
#include <memory>
#include <string>

#include "gamedata/lock.h"
#include "platform/file_system.h"

namespace veldrank {

namespace {

constexpr char kEndOfFile = '\x1a';
// The number stands at the start, after any blank lines; far more than that is
// never read.
constexpr std::size_t kReadLimit = 64 * 1024;

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

std::int16_t ParseSpouseNumber(std::string_view contents) {
  contents = contents.substr(0, contents.find(kEndOfFile));
  std::size_t i = 0;
  while (i < contents.size() && IsSeparator(contents[i])) ++i;
  bool negative = false;
  if (i < contents.size() && (contents[i] == '-' || contents[i] == '+')) {
    negative = contents[i] == '-';
    ++i;
  }
  const std::size_t firstDigit = i;
  std::int32_t magnitude = 0;
  for (; i < contents.size() && contents[i] >= '0' && contents[i] <= '9'; ++i) {
    magnitude = magnitude * 10 + (contents[i] - '0');
    if (magnitude > 32768) return -1;  // beyond the 16-bit range, whatever follows
  }
  if (i == firstDigit) return -1;
  if (i < contents.size() && !IsSeparator(contents[i])) return -1;
  const std::int32_t value = negative ? -magnitude : magnitude;
  if (value > 32767) return -1;
  return static_cast<std::int16_t>(value);
}

std::int16_t ReadSpouseNumber(FileSystem& fs, Clock& clock, std::string_view path) {
  if (!FileReadable(fs, path)) return -1;
  const OpenedRead read = ReadUnderLock(fs, clock, path, kReadLimit);
  // A file that cannot be read after all counts as absent.
  if (read.error != 0) return -1;
  return ParseSpouseNumber(read.contents);
}

}  // namespace veldrank
