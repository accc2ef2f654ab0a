// Pure text helpers shared by every layer: ASCII letter case and blanks. DOS
// names and the game's texts are 8-bit; only the ASCII letters A-Z and a-z ever
// change case, every other byte stays as it is.
#ifndef VELDRANK_BASE_TEXT_H_
#define VELDRANK_BASE_TEXT_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "base/bounded_text.h"

namespace veldrank {

/// The upper-case letter for a-z; any other byte unchanged.
constexpr char AsciiUpper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

/// The lower-case letter for A-Z; any other byte unchanged.
constexpr char AsciiLower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

/// True for A-Z and a-z.
constexpr bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

/// The text with A-Z lowered.
std::string AsciiLowerCased(std::string_view text);

/// The text with a-z raised.
std::string AsciiUpperCased(std::string_view text);

/// True when the two texts differ at most in the letter case of A-Z.
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b);

/// True when `text` holds `word` somewhere, without regard to ASCII letter case.
bool ContainsIgnoringAsciiCase(std::string_view text, std::string_view word);

/// The text without the blanks (character 32) at its end; other characters stay.
Text255 TrimRight(std::string_view text);

/// The length of TrimRight(text), without making it.
std::size_t LengthWithoutTrailingBlanks(std::string_view text);

}  // namespace veldrank

#endif  // VELDRANK_BASE_TEXT_H_
