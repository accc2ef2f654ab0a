#include "render/format.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>

#include "base/text.h"

namespace veldrank {
namespace {

constexpr std::string_view FirstOfText(std::string_view text) {
  return text.substr(0, Text255::kMaxLength);
}

// "000" to "999": the digits of each group of three.
constexpr std::array<std::array<char, 3>, 1000> MakeThreeDigits() {
  std::array<std::array<char, 3>, 1000> groups{};
  for (std::size_t n = 0; n < groups.size(); ++n) {
    groups[n] = {static_cast<char>('0' + n / 100), static_cast<char>('0' + n / 10 % 10),
                 static_cast<char>('0' + n % 10)};
  }
  return groups;
}
constexpr std::array<std::array<char, 3>, 1000> kThreeDigits = MakeThreeDigits();

// 10 to the power of the index.
constexpr std::array<std::uint32_t, 10> kPowersOfTen = {
    1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};

// The number of decimal digits of `n`, at least 1: the number of bits tells
// it up to one, times log10(2) (1233 / 4096); one comparison settles it.
// (Every power of ten from 10 on is even, so n | 1 compares as n does.)
std::size_t DigitCount(std::uint32_t n) {
  const std::uint32_t bits = static_cast<std::uint32_t>(std::bit_width(n | 1u));
  const std::size_t guess = (bits * 1233u) >> 12;
  return guess + ((n | 1u) >= kPowersOfTen[guess] ? 1 : 0);
}

}  // namespace

Text255 RepeatChar(int count, char c) {
  Text255 result;
  if (count > 0) result.append(static_cast<std::size_t>(count), c);
  return result;
}

Text255 Spaces(int count) { return RepeatChar(count, ' '); }

void AppendPadded(std::string_view value, std::uint8_t width, char fill, Text255* text) {
  const std::size_t from = text->size();
  *text += value.substr(0, width);
  PadFrom(from, width, fill, text);
}

Text255 PadToWidth(std::string_view text, std::uint8_t width, char fill) {
  Text255 result;
  AppendPadded(text, width, fill, &result);
  return result;
}

template <bool kGrouped>
std::size_t NumberDigits::WriteAt(std::int32_t number, char* to) {
  // The magnitude is taken unsigned, so that the lowest number has one too.
  std::uint32_t magnitude =
      number < 0 ? 0u - static_cast<std::uint32_t>(number) : static_cast<std::uint32_t>(number);
  const std::size_t sign = number < 0 ? 1u : 0u;
  // Stays for a negative number; the first digit is written over it otherwise.
  to[0] = '-';
  // One group of up to three digits, as most numbers of a row are.
  if (magnitude < 1000) {
    const char* const digits = kThreeDigits[magnitude].data();
    char* const at = to + sign;
    if (magnitude >= 100) {
      std::memcpy(at, digits, 3);
      return sign + 3;
    }
    if (magnitude >= 10) {
      std::memcpy(at, digits + 1, 2);
      return sign + 2;
    }
    *at = digits[2];
    return sign + 1;
  }
  const std::size_t count = DigitCount(magnitude);
  const std::size_t commas = kGrouped ? (count - 1) / 3 : 0;
  const std::size_t size = sign + count + commas;
  // From the last group of three back, then the first group's one to three digits.
  char* at = to + size;
  while (magnitude >= 1000) {
    at -= 3;
    std::memcpy(at, kThreeDigits[magnitude % 1000].data(), 3);
    if constexpr (kGrouped) *--at = ',';
    magnitude /= 1000;
  }
  const char* const digits = kThreeDigits[magnitude].data();
  if (magnitude >= 100) {
    std::memcpy(at - 3, digits, 3);
  } else if (magnitude >= 10) {
    std::memcpy(at - 2, digits + 1, 2);
  } else {
    at[-1] = digits[2];
  }
  return size;
}

template std::size_t NumberDigits::WriteAt<false>(std::int32_t number, char* to);
template std::size_t NumberDigits::WriteAt<true>(std::int32_t number, char* to);

Text255 NumberText(std::int32_t number) { return Text255(NumberDigits::Plain(number).view()); }

Text255 GroupedNumber(std::int32_t number) { return Text255(NumberDigits::Grouped(number).view()); }

Text255 UpperCase(std::string_view text) { return Text255(AsciiUpperCased(FirstOfText(text))); }

Text255 BeforeSemicolon(std::string_view text) {
  text = FirstOfText(text);
  const std::size_t semicolon = text.find(';');
  if (semicolon == std::string_view::npos) return Text255();
  return Text255(text.substr(0, semicolon));
}

Text255 AfterSemicolon(std::string_view text) {
  text = FirstOfText(text);
  const std::size_t semicolon = text.find(';');
  if (semicolon == std::string_view::npos) return Text255(text);
  return Text255(text.substr(semicolon + 1));
}

}  // namespace veldrank
