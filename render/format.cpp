#include "render/format.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <memory>
#include <string>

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

Text255 UpperCase(std::string_view text) {
  std::string result(FirstOfText(text));
  for (char& c : result) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return Text255(result);
}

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

Text255 WithBackslash(std::string_view path) {
  Text255 result(path);
  if (result.empty()) return result;
  const char last = result[result.size() - 1];
  if (last != '\\' && last != '/' && last != ':') result += '\\';
  return result;
}

bool CanCreateFile(FileSystem& fs, std::string_view path) {
  if (fs.Exists(path)) return !fs.IsDirectory(path);
  int error = 0;
  std::unique_ptr<OutputFile> file = fs.Create(path, &error);
  if (file == nullptr) return false;
  const int closeError = file->Close();
  file.reset();
  const int removeError = fs.Remove(path);
  // A close failure is the first fault; the file is still taken away when it can be.
  CheckFileOperation(closeError, "closing", fs, path);
  CheckFileOperation(removeError, "deleting", fs, path);
  return true;
}

}  // namespace veldrank
