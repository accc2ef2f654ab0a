#include "render/colour_page.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "base/bounded_text.h"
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

// A short piece of page text in a block of fixed size, which is copied whole
// whatever the piece's length: the bytes past the piece land where the text
// after it is written.
template <std::size_t N>
struct Piece {
  static constexpr std::size_t kBlock = N;
  std::array<char, N> bytes{};
  std::size_t size = 0;

  constexpr void Add(std::string_view text) {
    for (const char c : text) bytes[size++] = c;
  }
  constexpr void AddNumber(std::size_t number) {  // 0-99
    if (number >= 10) bytes[size++] = static_cast<char>('0' + number / 10);
    bytes[size++] = static_cast<char>('0' + number % 10);
  }
};

// Each byte as the page shows it: its screen character in UTF-8, the three
// markup characters as references.
using Glyph = Piece<8>;
constexpr std::array<Glyph, 256> kGlyphs = [] {
  std::array<Glyph, 256> glyphs{};
  for (std::size_t byte = 0; byte < glyphs.size(); ++byte) {
    glyphs[byte].Add(Utf8Of(Cp437ScreenGlyph(static_cast<unsigned char>(byte))).view());
  }
  glyphs['&'] = {};
  glyphs['&'].Add("&amp;");
  glyphs['<'] = {};
  glyphs['<'].Add("&lt;");
  glyphs['>'] = {};
  glyphs['>'].Add("&gt;");
  return glyphs;
}();

// The ESC that sets colours ends a run of the bytes that stand for themselves.
static_assert(!ShownAsItStands(kEscape));

// The start of the span of each colour key (CellColours::Key), after `before`.
using SpanTag = Piece<32>;
constexpr std::size_t kColourKeys = 16 * 8;
constexpr std::array<SpanTag, kColourKeys> SpanTags(std::string_view before) {
  std::array<SpanTag, kColourKeys> tags{};
  for (std::size_t key = 0; key < tags.size(); ++key) {
    tags[key].Add(before);
    tags[key].Add("<span class=\"f");
    tags[key].AddNumber(key / 8);
    if (key % 8 != kBlack) {
      tags[key].Add(" b");
      tags[key].AddNumber(key % 8);
    }
    tags[key].Add("\">");
  }
  return tags;
}
constexpr std::string_view kSpanEnd = "</span>";
constexpr std::array<SpanTag, kColourKeys> kSpanStart = SpanTags("");
constexpr std::array<SpanTag, kColourKeys> kSpanChange = SpanTags(kSpanEnd);

// The longest line that ReadBackLines gives.
constexpr std::size_t kLongestLine = Text255::kMaxLength;

// Runs of plain text up to this long are copied as one block of this size.
constexpr std::size_t kRunBlock = 32;
static_assert(kRunBlock <= SpanTag::kBlock && Glyph::kBlock <= SpanTag::kBlock);
// ShownRunLength reads up to 15 bytes past the ESC that ends a run.
static_assert(kRunBlock >= 15);

// Room for the most page text that a line gives: at most a span tag and a
// glyph for each character, then the ends of the span and the line; a copy of
// a whole block writes at most SpanTag::kBlock bytes past the text so far.
constexpr std::size_t kLineTextRoom = kLongestLine * (SpanTag::kBlock + Glyph::kBlock) +
                                      kSpanEnd.size() + kDosLineEnd.size() + SpanTag::kBlock;

// The page text of one line, written in place into `Storage` and appended to
// the page at once.
class LineText {
 public:
  using Storage = std::array<char, kLineTextRoom>;

  explicit LineText(Storage* storage) : start_(storage->data()), end_(start_) {}
  void Add(std::string_view text) {
    std::memcpy(end_, text.data(), text.size());
    end_ += text.size();
  }
  template <std::size_t N>
  void Add(const Piece<N>& piece) {
    std::memcpy(end_, piece.bytes.data(), N);
    end_ += piece.size;
  }
  // `text`, from storage that holds at least kRunBlock bytes from its start.
  void AddRun(std::string_view text) {
    if (text.size() <= kRunBlock) {
      std::memcpy(end_, text.data(), kRunBlock);
    } else {
      std::memcpy(end_, text.data(), text.size());
    }
    end_ += text.size();
  }
  std::string_view view() const { return {start_, static_cast<std::size_t>(end_ - start_)}; }

 private:
  char* start_;
  char* end_;
};

// The style sheet and the lines after it, worked out once.
const std::string& StyleToBlock() {
  static const std::string lines = [] {
    std::string text;
    AppendLines(kStyle, &text);
    AppendColourRules(&text);
    AppendLines(kBodyStart, &text);
    return text;
  }();
  return lines;
}

void AppendEscaped(std::string_view text, std::string* out) {
  for (const char c : text) {
    const Glyph& glyph = kGlyphs[static_cast<unsigned char>(c)];
    out->append(glyph.bytes.data(), glyph.size);
  }
}

bool IsBlank(std::string_view text) {
  for (const char c : text) {
    if (c != ' ') return false;
  }
  return true;
}

// The colours of a terminal's cell, as the escape sequences set them, kept
// as the key of the span that shows them: the text colour with its
// brightness (0-15) times 8, plus the background (0-7). So the background is
// bits 0-2, the text colour bits 3-5 and the brightness bit 6.
class CellColours {
 public:
  std::size_t Key() const { return key_; }
  void Reset() { key_ = kLightGrey << 3; }
  void SetBright(bool bright) { key_ = (key_ & ~kBrightBit) | (bright ? kBrightBit : 0); }
  void SetText(int colour) { key_ = (key_ & ~kTextBits) | static_cast<std::size_t>(colour) << 3; }
  void SetBackground(int colour) {
    key_ = (key_ & ~kBackgroundBits) | static_cast<std::size_t>(colour);
  }

 private:
  static constexpr std::size_t kBackgroundBits = 7;
  static constexpr std::size_t kTextBits = 7 << 3;
  static constexpr std::size_t kBrightBit = kBright << 3;
  std::size_t key_ = kLightGrey << 3;
};

// The numbers of ESC "[" ... "m", separated by ";"; an empty one is 0. A
// sequence holding anything but digits and ";" sets nothing.
void ApplySetColours(std::string_view parameters, CellColours* colours) {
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
      colours->Reset();
    } else if (number == 1) {
      colours->SetBright(true);
    } else if (number == 22) {
      colours->SetBright(false);
    } else if (number >= 30 && number <= 37) {
      colours->SetText(kPcColourOfAnsi[static_cast<std::size_t>(number - 30)]);
    } else if (number == 39) {
      colours->SetText(kLightGrey);
    } else if (number >= 40 && number <= 47) {
      colours->SetBackground(kPcColourOfAnsi[static_cast<std::size_t>(number - 40)]);
    } else if (number == 49) {
      colours->SetBackground(kBlack);
    }
    start = end + 1;
  }
}

// A line of the .ANS file as the page reads it: its bytes, an ESC after them,
// and room for the blocks that copy a run of plain text (LineText::AddRun),
// look at a whole colour code or look for a run's end 16 bytes at a time. A
// run always ends at an ESC at the latest, so the scan for its end needs no
// look at the line's length.
class AnsiBytes {
 public:
  void Set(std::string_view line) {
    size_ = std::min(line.size(), kLongestLine);  // as ReadBackLines cuts them
    std::copy_n(line.begin(), size_, bytes_.begin());
    bytes_[size_] = kEscape;
  }
  std::size_t size() const { return size_; }
  unsigned char operator[](std::size_t i) const { return static_cast<unsigned char>(bytes_[i]); }
  // The bytes from `start` to `end`, from where kRunBlock bytes may be read.
  std::string_view Run(std::size_t start, std::size_t end) const {
    return {&bytes_[start], end - start};
  }
  // How many bytes from `start` on the page shows as they are; they end at the
  // ESC after the line at the latest, and the room after it holds the bytes
  // read past it.
  std::size_t ShownRunLength(std::size_t start) const {
    return veldrank::ShownRunLength(&bytes_[start]);
  }
  // The escape sequence at `start` (an ESC) applied to `colours`; returns
  // where the text after it starts.
  std::size_t ApplyEscape(std::size_t start, CellColours* colours) const;

 private:
  std::array<char, kLongestLine + 1 + kRunBlock> bytes_{};
  std::size_t size_ = 0;
};

std::size_t AnsiBytes::ApplyEscape(std::size_t start, CellColours* colours) const {
  // The program's own form of each colour code, ESC "[1;3Nm" or ESC "[0;3Nm",
  // taken at once. No byte of it is an ESC, so it lies within the line when
  // it matches.
  const std::string_view code(&bytes_[start], 7);
  if (code[6] == 'm' && code[5] >= '0' && code[5] <= '7') {
    const int text = kPcColourOfAnsi[static_cast<std::size_t>(code[5] - '0')];
    if (code.starts_with("\033[1;3")) {
      colours->SetBright(true);
      colours->SetText(text);
      return start + code.size();
    }
    if (code.starts_with("\033[0;3")) {
      colours->Reset();
      colours->SetText(text);
      return start + code.size();
    }
  }
  const std::size_t next = start + 1;
  if (next >= size_ || bytes_[next] != '[') return next;  // the ESC alone
  std::size_t i = next + 1;
  while (i < size_ && bytes_[i] >= 0x30 && bytes_[i] <= 0x3F) ++i;  // parameters
  const std::size_t parametersEnd = i;
  while (i < size_ && bytes_[i] >= 0x20 && bytes_[i] <= 0x2F) ++i;  // intermediates
  if (i == size_) return i;                                         // cut short by the line's end
  if (bytes_[i] < 0x40 || bytes_[i] > 0x7E) return next;            // no sequence: the ESC alone
  if (bytes_[i] == 'm' && parametersEnd == i) {
    ApplySetColours(Run(next + 1, parametersEnd), colours);
  }
  return i + 1;
}

class ColourPage : public HtmlPage {
 public:
  void AppendOpening(std::string_view title, std::string* out) override {
    AppendLines(kHead, out);
    out->append("<title>");
    AppendEscaped(IsBlank(title) ? kProgramTitle : title, out);
    out->append("</title>");
    out->append(kDosLineEnd);
    out->append(StyleToBlock());
  }
  void AppendAnsiLine(std::string_view line, bool pauseCode, std::string* out) override {
    for (const std::string_view read : ansi_.Add(line)) out->append(PageText(read, !pauseCode));
  }
  std::string_view AnsiLineWithoutBreaks(std::string_view line, bool pauseCode,
                                         std::string* room) override {
    // Most lines read back as they are written, which TakeAsWritten tells at
    // once; their text is given from where it is made.
    if (ansi_.TakeAsWritten(line)) return PageText(line, !pauseCode);
    for (const std::string_view read : ansi_.Add(line, false)) {
      room->append(PageText(read, !pauseCode));
    }
    return *room;
  }
  void AppendPlainLine(std::string_view, std::string*) override {}
  void AppendClosing(std::string* out) override { AppendLines(kEnd, out); }

 private:
  // The page text of one line of the .ANS file, valid until the next call:
  // its characters in their colours when `shown`, else none; the colours it
  // sets stay in force either way.
  std::string_view PageText(std::string_view line, bool shown);

  ReadBackLines ansi_;
  CellColours colours_;
  AnsiBytes line_;
  LineText::Storage text_;
};

std::string_view ColourPage::PageText(std::string_view line, bool shown) {
  line_.Set(line);
  LineText text(&text_);
  CellColours colours = colours_;  // a local, which can stay in a register
  constexpr std::size_t kNoSpan = kColourKeys;
  std::size_t open = kNoSpan;  // the key of the open span
  const auto openSpan = [&] {
    const std::size_t key = colours.Key();
    if (key == open) return;
    text.Add(open == kNoSpan ? kSpanStart[key] : kSpanChange[key]);
    open = key;
  };
  const std::size_t end = line_.size();
  std::size_t i = 0;
  while (true) {
    const std::size_t run = i;
    i += line_.ShownRunLength(i);
    if (i > run) {
      openSpan();
      text.AddRun(line_.Run(run, i));
    }
    if (line_[i] == kEscape) {
      if (i == end) break;
      i = line_.ApplyEscape(i, &colours);
    } else {
      openSpan();
      text.Add(kGlyphs[line_[i]]);
      ++i;
    }
  }
  colours_ = colours;
  if (!shown) return {};
  if (open != kNoSpan) text.Add(kSpanEnd);
  text.Add(kDosLineEnd);
  return text.view();
}

}  // namespace

// The room for a line's page text is left as it is: each line writes it before it reads it.
std::unique_ptr<HtmlPage> MakeColourPage() { return std::make_unique_for_overwrite<ColourPage>(); }

}  // namespace veldrank
