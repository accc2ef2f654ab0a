#include "render/console_writer.h"

#include <cstddef>
#include <optional>
#include <string>

#include "base/bounded_text.h"
#include "platform/console.h"
#include "render/colour.h"

namespace veldrank {

void WriteColour(Console& console, std::string_view text) {
  const ColourText whole(text);
  const std::string_view rest = whole.view();
  // Characters waiting to be written in the current colour; dropped backtick pairs
  // join the parts on both sides of them into one piece.
  std::string piece;
  std::size_t pos = 0;
  while (pos < rest.size()) {
    const std::size_t backtick = rest.find('`', pos);
    if (backtick == std::string_view::npos) {
      piece += rest.substr(pos);
      break;
    }
    piece += rest.substr(pos, backtick - pos);
    if (backtick + 1 < rest.size()) {
      if (const std::optional<int> colour = ColourNumberOf(rest[backtick + 1])) {
        if (!piece.empty()) console.Write(piece);
        piece.clear();
        console.SetForeground(*colour);
      }
    }
    pos = backtick + 2;
  }
  if (!piece.empty()) console.Write(piece);
}

void WriteColourLine(Console& console, std::string_view text) {
  WriteColour(console, text);
  console.EndLine();
}

void BlankLines(Console& console, std::uint8_t count) {
  for (int i = 0; i < count; ++i) console.EndLine();
}

std::string_view YesNoText(bool flag) { return flag ? "Yes" : "No "; }

}  // namespace veldrank
