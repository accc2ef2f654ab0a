#include "render/colour_page.h"

#include <array>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "base/version.h"
#include "platform/text_file.h"
#include "render/cp437.h"

namespace veldrank {
namespace {

constexpr char kEscape = 27;
constexpr int kLightGrey = 7;
constexpr int kBlack = 0;
constexpr int kBright = 8;

// The PC colour number of each ANSI colour digit: black, red, green, brown,
// blue, magenta, cyan, light grey.
constexpr std::array<int, 8> kPcColourOfAnsi = {0, 4, 2, 6, 1, 5, 3, 7};

// The page's lines before the title, and from the style sheet to the block.
// The block is 80 columns of a monospace font, and half a column to spare so
// that no rounding wraps the 80th; the font size follows the width
// (1.9 % of it, so 80 columns take about 92 % of a phone's screen) up to 16
// pixels; wider lines wrap at the 80th column as on a terminal.
constexpr std::string_view kHead[] = {
    "<!DOCTYPE html>",
    "<html lang=\"en\">",
    "<head>",
    "<meta charset=\"utf-8\">",
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">",
};
constexpr std::string_view kStyle[] = {
    "<style>",
    "html { background: #000000; -webkit-text-size-adjust: 100%; text-size-adjust: 100%; }",
    "body { margin: 0; }",
    "pre { box-sizing: border-box; width: 80.5ch; max-width: 100%; margin: 1em auto; padding: 0;",
    "  font-family: \"DejaVu Sans Mono\", Consolas, Menlo, \"Liberation Mono\",",
    "    \"Noto Sans Mono\", \"Courier New\", monospace;",
    "  font-size: 1.9vw; line-height: 1.125; color: #AAAAAA; background: #000000;",
    "  white-space: pre-wrap; white-space: break-spaces; word-break: break-all; }",
    "@media (min-width: 842px) { pre { font-size: 16px; } }",
};
constexpr std::string_view kBodyStart[] = {"</style>", "</head>", "<body>", "<pre>"};
constexpr std::string_view kEnd[] = {"</pre>", "</body>", "</html>"};

void AppendLines(std::span<const std::string_view> lines, std::string* out) {
  for (const std::string_view line : lines) {
    out->append(line);
    out->append(kDosLineEnd);
  }
}

// The rule of each colour class: ".f14 { color: #FFFF55; }", ".b1 { background: #0000AA; }".
void AppendColourRules(std::string* out) {
  for (std::size_t colour = 0; colour < kVgaPalette.size(); ++colour) {
    *out += ".f" + std::to_string(colour) + " { color: " + std::string(kVgaPalette[colour]) + "; }";
    out->append(kDosLineEnd);
  }
  for (std::size_t colour = 1; colour < kBright; ++colour) {
    *out += ".b" + std::to_string(colour) + " { background: " + std::string(kVgaPalette[colour]) +
            "; }";
    out->append(kDosLineEnd);
  }
}

// What the page is made of, worked out once: each byte as the page shows it
// (its screen character in UTF-8, the three markup characters as references)
// and whether it stands for itself; the start of the span of each colour key
// (CellColours::Key); the style sheet and the lines after it.
struct PagePieces {
  std::array<std::string, 256> glyph;
  std::array<bool, 256> asItIs{};
  std::array<std::string, 16 * 8> spanStart;
  std::array<std::string, 16 * 8> spanChange;  // "</span>" and the next span's start
  std::string styleToBlock;
  PagePieces() {
    for (std::size_t byte = 0; byte < glyph.size(); ++byte) {
      AppendUtf8(Cp437ScreenGlyph(static_cast<unsigned char>(byte)), &glyph[byte]);
      asItIs[byte] = byte >= 0x20 && byte < 0x7F;
    }
    glyph['&'] = "&amp;";
    glyph['<'] = "&lt;";
    glyph['>'] = "&gt;";
    asItIs['&'] = asItIs['<'] = asItIs['>'] = false;
    for (std::size_t key = 0; key < spanStart.size(); ++key) {
      spanStart[key] = "<span class=\"f" + std::to_string(key / 8);
      if (key % 8 != kBlack) spanStart[key] += " b" + std::to_string(key % 8);
      spanStart[key] += "\">";
      spanChange[key] = "</span>" + spanStart[key];
    }
    AppendLines(kStyle, &styleToBlock);
    AppendColourRules(&styleToBlock);
    AppendLines(kBodyStart, &styleToBlock);
  }
};

const PagePieces& Pieces() {
  static const PagePieces pieces;
  return pieces;
}

void AppendEscaped(std::string_view text, std::string* out) {
  const PagePieces& pieces = Pieces();
  for (const char c : text) out->append(pieces.glyph[static_cast<unsigned char>(c)]);
}

bool IsBlank(std::string_view text) {
  for (const char c : text) {
    if (c != ' ') return false;
  }
  return true;
}

// The colours of a terminal's cell, as the escape sequences set them.
struct CellColours {
  int text = kLightGrey;  // 0-7, without the brightness
  bool bright = false;
  int background = kBlack;

  // One number for the colours that a span shows: the text colour (0-15)
  // times 8, plus the background (0-7).
  int Key() const { return (text + (bright ? kBright : 0)) * 8 + background; }
};

class ColourPage : public HtmlPage {
 public:
  void AppendOpening(std::string_view title, std::string* out) override {
    AppendLines(kHead, out);
    out->append("<title>");
    AppendEscaped(IsBlank(title) ? kProgramTitle : title, out);
    out->append("</title>");
    out->append(kDosLineEnd);
    out->append(Pieces().styleToBlock);
  }
  void AppendAnsiLine(std::string_view line, bool pauseCode, std::string* out) override {
    for (const std::string_view read : ansi_.Add(line)) AppendLine(read, !pauseCode, out);
  }
  void AppendAnsiLineWithoutBreaks(std::string_view line, bool pauseCode,
                                   std::string* out) override {
    for (const std::string_view read : ansi_.Add(line, false)) AppendLine(read, !pauseCode, out);
  }
  void AppendPlainLine(std::string_view, std::string*) override {}
  void AppendClosing(std::string* out) override { AppendLines(kEnd, out); }

 private:
  // One line of the .ANS file: its characters in their colours when `shown`,
  // else only the colours it sets.
  void AppendLine(std::string_view line, bool shown, std::string* out);
  // The escape sequence at line[start] (an ESC) applied; returns where the
  // text after it starts.
  std::size_t ApplyEscape(std::string_view line, std::size_t start);
  void ApplySetColours(std::string_view parameters);

  ReadBackLines ansi_;
  CellColours colours_;
};

void ColourPage::AppendLine(std::string_view line, bool shown, std::string* out) {
  const PagePieces& pieces = Pieces();
  int open = -1;  // the key of the open span
  std::size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == kEscape) {
      i = ApplyEscape(line, i);
      continue;
    }
    if (!shown) {
      ++i;
      continue;
    }
    if (const int key = colours_.Key(); key != open) {
      const std::size_t index = static_cast<std::size_t>(key);
      out->append(open >= 0 ? pieces.spanChange[index] : pieces.spanStart[index]);
      open = key;
    }
    // The bytes up to the next escape in one colour: as they are, or as the
    // table writes them.
    std::size_t end = i;
    while (end < line.size() && pieces.asItIs[static_cast<unsigned char>(line[end])]) ++end;
    if (end > i) {
      out->append(line, i, end - i);
      i = end;
    } else {
      out->append(pieces.glyph[static_cast<unsigned char>(c)]);
      ++i;
    }
  }
  if (!shown) return;
  if (open >= 0) out->append("</span>");
  out->append(kDosLineEnd);
}

std::size_t ColourPage::ApplyEscape(std::string_view line, std::size_t start) {
  // The program's own form of each colour code, ESC "[0;3Nm" or ESC "[1;3Nm",
  // taken at once.
  if (const std::string_view code = line.substr(start, 7);
      code.size() == 7 && code[1] == '[' && (code[2] == '0' || code[2] == '1') && code[3] == ';' &&
      code[4] == '3' && code[5] >= '0' && code[5] <= '7' && code[6] == 'm') {
    if (code[2] == '0') colours_ = CellColours();
    colours_.bright = colours_.bright || code[2] == '1';
    colours_.text = kPcColourOfAnsi[static_cast<std::size_t>(code[5] - '0')];
    return start + 7;
  }
  const std::size_t next = start + 1;
  if (next >= line.size() || line[next] != '[') return next;  // the ESC alone
  std::size_t i = next + 1;
  while (i < line.size() && line[i] >= 0x30 && line[i] <= 0x3F) ++i;  // parameters
  const std::size_t parametersEnd = i;
  while (i < line.size() && line[i] >= 0x20 && line[i] <= 0x2F) ++i;  // intermediates
  if (i == line.size()) return i;                                     // cut short by the line's end
  if (line[i] < 0x40 || line[i] > 0x7E) return next;                  // no sequence: the ESC alone
  if (line[i] == 'm' && parametersEnd == i) {
    ApplySetColours(line.substr(next + 1, parametersEnd - next - 1));
  }
  return i + 1;
}

// The numbers of ESC "[" ... "m", separated by ";"; an empty one is 0. A
// sequence holding anything but digits and ";" sets nothing.
void ColourPage::ApplySetColours(std::string_view parameters) {
  for (const char c : parameters) {
    if (c != ';' && (c < '0' || c > '9')) return;
  }
  std::size_t start = 0;
  while (start <= parameters.size()) {
    std::size_t end = parameters.find(';', start);
    if (end == std::string_view::npos) end = parameters.size();
    const std::string_view digits = parameters.substr(start, end - start);
    int number = 0;
    // Longer numbers than three digits name nothing; 999 stands for them all.
    for (const char d : digits) number = number >= 100 ? 999 : number * 10 + (d - '0');
    if (number == 0) {
      colours_ = CellColours();
    } else if (number == 1) {
      colours_.bright = true;
    } else if (number == 22) {
      colours_.bright = false;
    } else if (number >= 30 && number <= 37) {
      colours_.text = kPcColourOfAnsi[static_cast<std::size_t>(number - 30)];
    } else if (number == 39) {
      colours_.text = kLightGrey;
    } else if (number >= 40 && number <= 47) {
      colours_.background = kPcColourOfAnsi[static_cast<std::size_t>(number - 40)];
    } else if (number == 49) {
      colours_.background = kBlack;
    }
    start = end + 1;
  }
}

}  // namespace

std::unique_ptr<HtmlPage> MakeColourPage() { return std::make_unique<ColourPage>(); }

}  // namespace veldrank
