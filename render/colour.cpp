#include "render/colour.h"

#include <cstddef>
#include <string>

#include "base/text.h"

namespace veldrank {
namespace {

constexpr char kBacktick = '`';
constexpr char kTilde = '~';

// Both renderings look at no more than a text's 255 characters.
constexpr std::string_view FirstOfText(std::string_view text) {
  return text.substr(0, Text255::kMaxLength);
}

constexpr const ColourCode* FindColourCode(char code) {
  for (const ColourCode& entry : ColourCodeTable) {
    if (entry.code == code) return &entry;
  }
  return nullptr;
}

constexpr char HexDigit(int value) { return char(value < 10 ? '0' + value : 'A' + value - 10); }

constexpr bool TableIsConsistent() {
  for (const ColourCode& entry : ColourCodeTable) {
    if (entry.ansi.size() != 7 || entry.ansi[0] != '\033' || entry.ansi[1] != '[' ||
        entry.ansi[2] != (entry.colour < 8 ? '0' : '1') || entry.ansi.substr(3, 2) != ";3" ||
        entry.ansi[6] != 'm') {
      return false;
    }
    if (entry.tildeForm.size() != 4 || entry.tildeForm.substr(0, 3) != "~C0" ||
        entry.tildeForm[3] != HexDigit(entry.colour)) {
      return false;
    }
  }
  return true;
}
static_assert(TableIsConsistent());

// Characters a tilde sequence takes away, the tilde included, by the letter after it.
constexpr std::size_t TildeSequenceLength(char letter) {
  switch (AsciiUpper(letter)) {
    case 'B':
    case 'F':
      return 3;
    case 'C':
    case 'X':
    case 'Y':
      return 4;
    case 'W':
    case 'Z':
      return 2;
    default:
      return 1;
  }
}

}  // namespace

std::optional<int> ColourNumberOf(char code) {
  const ColourCode* entry = FindColourCode(code);
  if (entry == nullptr) return std::nullopt;
  return entry->colour;
}

ColourText RenderAnsi(std::string_view text) {
  text = FirstOfText(text);
  std::string result;
  result.reserve(Text255::kMaxLength + ColourCodeTable[0].ansi.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t backtick = text.find(kBacktick, pos);
    if (backtick == std::string_view::npos) {
      result += text.substr(pos);
      break;
    }
    result += text.substr(pos, backtick - pos);
    if (backtick + 1 < text.size()) {
      if (const ColourCode* entry = FindColourCode(text[backtick + 1])) result += entry->ansi;
    }
    // The character after a backtick is never output itself.
    pos = backtick + 2;
    if (result.size() >= Text255::kMaxLength) break;
  }
  // What does not fit is lost, even inside an escape sequence.
  return ColourText(result);
}

Text255 ToTildeCodes(std::string_view text) {
  std::string work(FirstOfText(text));
  // Everything before `pos` is settled and holds no backtick.
  std::size_t pos = 0;
  while ((pos = work.find(kBacktick, pos)) != std::string::npos) {
    if (pos + 1 == work.size()) {
      work.erase(pos, 1);
      break;
    }
    const char code = AsciiUpper(work[pos + 1]);
    if (const ColourCode* entry = FindColourCode(code)) {
      work.replace(pos, 2, entry->tildeForm);
      if (work.size() > Text255::kMaxLength) work.resize(Text255::kMaxLength);
      pos += entry->tildeForm.size();
    } else if (code == 'B') {
      work.erase(pos, 2);
    } else {
      // The character after the backtick stays and is looked at again.
      work.erase(pos, 1);
    }
  }
  return Text255(work);
}

Text255 StripTildeCodes(std::string_view text) {
  text = FirstOfText(text);
  std::string result;
  result.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t tilde = text.find(kTilde, pos);
    if (tilde == std::string_view::npos) {
      result += text.substr(pos);
      break;
    }
    result += text.substr(pos, tilde - pos);
    const char letter = tilde + 1 < text.size() ? text[tilde + 1] : '\0';
    pos = tilde + TildeSequenceLength(letter);
  }
  return Text255(result);
}

Text255 RenderPlain(std::string_view text) { return StripTildeCodes(ToTildeCodes(text)); }

}  // namespace veldrank
