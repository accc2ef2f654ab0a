#include "render/format.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <memory>
#include <string>

#include "base/text.h"

namespace veldrank {
namespace {

constexpr std::string_view FirstOfText(std::string_view text) {
  return text.substr(0, Text255::kMaxLength);
}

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
  char digits[16];
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, number);
  (void)error;  // 16 characters hold every 32-bit number
  return Text255(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

Text255 GroupedNumber(std::int32_t number) {
  // Written from the last digit back, a comma before every third one: at most
  // 10 digits, 3 commas and the sign ("-2,147,483,648"). The magnitude is
  // taken unsigned, so that the lowest number has one too.
  char grouped[16];
  char* start = grouped + sizeof grouped;
  std::uint32_t magnitude =
      number < 0 ? 0u - static_cast<std::uint32_t>(number) : static_cast<std::uint32_t>(number);
  int digits = 0;
  do {
    if (digits > 0 && digits % 3 == 0) *--start = ',';
    *--start = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
    ++digits;
  } while (magnitude != 0);
  if (number < 0) *--start = '-';
  return Text255(
      std::string_view(start, static_cast<std::size_t>(grouped + sizeof grouped - start)));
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
