#include "base/text.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace veldrank {

std::string AsciiLowerCased(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = AsciiLower(c);
  return result;
}

std::string AsciiUpperCased(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = AsciiUpper(c);
  return result;
}

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

bool ContainsIgnoringAsciiCase(std::string_view text, std::string_view word) {
  if (word.empty() || word.size() > text.size()) return false;
  for (std::size_t start = 0; start + word.size() <= text.size(); ++start) {
    if (EqualIgnoringAsciiCase(text.substr(start, word.size()), word)) return true;
  }
  return false;
}

Text255 TrimRight(std::string_view text) {
  return text.substr(0, LengthWithoutTrailingBlanks(text));
}

// Eight characters at a time from the end, as a word: those that are blanks
// become zero bytes, and the zero bytes at the word's high end (the last
// characters) are the blanks that end the text; the last few one by one.
std::size_t LengthWithoutTrailingBlanks(std::string_view text) {
  constexpr std::uint64_t kBlanks = 0x2020202020202020u;
  const char* const chars = text.data();
  std::size_t end = text.size();
  while (end >= sizeof(std::uint64_t)) {
    std::uint64_t word = 0;
    std::memcpy(&word, chars + end - sizeof word, sizeof word);
    const std::uint64_t others = word ^ kBlanks;
    if (others == 0) {
      end -= sizeof word;
      continue;
    }
    const int blankBits = std::endian::native == std::endian::little ? std::countl_zero(others)
                                                                     : std::countr_zero(others);
    return end - static_cast<std::size_t>(blankBits / 8);
  }
  while (end > 0 && chars[end - 1] == ' ') --end;
  return end;
}

}  // namespace veldrank
