#include "render/format.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <memory>
#include <string>

#include "base/text.h"
#include "platform/errors.h"
#include "platform/file_system.h"

namespace veldrank {
namespace {

constexpr std::string_view FirstOfText(std::string_view text) {
  return text.substr(0, Text255::kMaxLength);
}

}  // namespace

Text255 RepeatChar(int count, char c) {
  if (count <= 0) return Text255();
  const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(count), Text255::kMaxLength);
  return Text255(std::string(n, c));
}

Text255 Spaces(int count) { return RepeatChar(count, ' '); }

Text255 PadToWidth(std::string_view text, std::uint8_t width, char fill) {
  Text255 result(text.substr(0, width));
  result += RepeatChar(width - static_cast<int>(result.size()), fill);
  return result;
}

Text255 NumberText(std::int32_t number) {
  char digits[16];
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, number);
  (void)error;  // 16 characters hold every 32-bit number
  return Text255(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

Text255 GroupedNumber(std::int32_t number) {
  const Text255 plain = NumberText(number);
  const std::size_t first = plain[0] == '-' ? 1 : 0;
  Text255 result(plain.view().substr(0, first));
  for (std::size_t i = first; i < plain.size(); ++i) {
    result += plain[i];
    const std::size_t digitsAfter = plain.size() - 1 - i;
    if (digitsAfter > 0 && digitsAfter % 3 == 0) result += ',';
  }
  return result;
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

Text255 WithoutExtension(std::string_view path) {
  // Only the file's own name has an extension: a full stop in a folder's name
  // (the program's directory may hold one) must not cut the path there.
  const std::size_t separator = path.find_last_of("\\/");
  const std::size_t nameStart = separator == std::string_view::npos ? 0 : separator + 1;
  const std::size_t stop = path.rfind('.');
  if (stop == std::string_view::npos || stop <= nameStart) return path;
  return path.substr(0, stop);
}

Text255 WithBackslash(std::string_view path) {
  Text255 result(path);
  if (result.empty()) return result;
  const char last = result[result.size() - 1];
  if (last != '\\' && last != '/' && last != ':') result += '\\';
  return result;
}

}  // namespace veldrank
