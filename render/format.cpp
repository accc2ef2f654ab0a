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
  char plain[16];
  const auto [end, error] = std::to_chars(plain, plain + sizeof plain, number);
  (void)error;  // 16 characters hold every 32-bit number
  const std::string_view digits(plain, static_cast<std::size_t>(end - plain));
  // At most 10 digits, so 3 commas: "-2,147,483,648".
  char grouped[16];
  std::size_t size = 0;
  const std::size_t first = digits[0] == '-' ? 1 : 0;
  if (first == 1) grouped[size++] = '-';
  // The first group has 1 to 3 digits, every later one 3.
  std::size_t groupLeft = (digits.size() - first - 1) % 3 + 1;
  for (std::size_t i = first; i < digits.size(); ++i) {
    if (groupLeft == 0) {
      grouped[size++] = ',';
      groupLeft = 3;
    }
    grouped[size++] = digits[i];
    --groupLeft;
  }
  return Text255(std::string_view(grouped, size));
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
