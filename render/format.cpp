#include "render/format.h"

#include <algorithm>
#include <array>
#include <charconv>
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

}  // namespace

Text255 RepeatChar(int count, char c) {
  Text255 result;
  if (count > 0) result.append(static_cast<std::size_t>(count), c);
  return result;
}

Text255 Spaces(int count) { return RepeatChar(count, ' '); }

void AppendSpaces(int count, Text255* text) {
  if (count > 0) text->append(static_cast<std::size_t>(count), ' ');
}

void AppendPadded(std::string_view value, std::uint8_t width, char fill, Text255* text) {
  const std::size_t from = text->size();
  *text += value.substr(0, width);
  PadFrom(from, width, fill, text);
}

void PadFrom(std::size_t from, std::uint8_t width, char fill, Text255* text) {
  if (from > text->size()) return;
  const std::size_t end = from + width;
  text->truncate(end);
  if (text->size() < end) text->append(end - text->size(), fill);
}

void AppendRightAligned(std::string_view value, int width, Text255* text) {
  AppendSpaces(width - static_cast<int>(value.size()), text);
  *text += value;
}

Text255 PadToWidth(std::string_view text, std::uint8_t width, char fill) {
  Text255 result;
  AppendPadded(text, width, fill, &result);
  return result;
}

Text255 NumberText(std::int32_t number) {
  Text255 result;
  AppendNumberText(number, &result);
  return result;
}

void AppendGroupedNumber(std::int32_t number, Text255* text) {
  // Written from the last group back, three digits and a comma at a time,
  // then the first group's digits: at most 10 digits, 3 commas and the sign
  // ("-2,147,483,648"). The magnitude is taken unsigned, so that the lowest
  // number has one too.
  char grouped[16];
  char* const end = grouped + sizeof grouped;
  char* start = end;
  std::uint32_t magnitude =
      number < 0 ? 0u - static_cast<std::uint32_t>(number) : static_cast<std::uint32_t>(number);
  while (magnitude >= 1000) {
    start -= 3;
    std::memcpy(start, kThreeDigits[magnitude % 1000].data(), 3);
    *--start = ',';
    magnitude /= 1000;
  }
  do {
    *--start = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (number < 0) *--start = '-';
  *text += std::string_view(start, static_cast<std::size_t>(end - start));
}

Text255 GroupedNumber(std::int32_t number) {
  Text255 result;
  AppendGroupedNumber(number, &result);
  return result;
}

void AppendNumberText(std::int32_t number, Text255* text) {
  char digits[16];
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, number);
  (void)error;  // 16 characters hold every 32-bit number
  *text += std::string_view(digits, static_cast<std::size_t>(end - digits));
}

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
