#include "render/html_page.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/bounded_text.h"
#include "platform/text_file.h"
#include "render/cp437.h"

namespace veldrank {
namespace {

constexpr char kCtrlZ = 26;

// A CR, an LF or a Ctrl-Z is a byte that a reader of the file takes as a
// line's or the text's end; the three of HTML's markup and every byte 128-255
// are bytes that a page does not show as they are. Both are written with |
// rather than ||: comparisons without branches, which the compiler makes many
// bytes at a time.
bool IsLineBreakOrEnd(unsigned char byte) {
  return (byte == '\r') | (byte == '\n') | (byte == kCtrlZ);
}

bool IsEscaped(unsigned char byte) {
  return (byte >= 128) | (byte == '<') | (byte == '>') | (byte == '&');
}

// Whether any of the line's bytes IsLineBreakOrEnd.
bool HoldsLineBreakOrEnd(std::string_view line) {
  unsigned found = 0;
  for (const char c : line) {
    found |= static_cast<unsigned>(IsLineBreakOrEnd(static_cast<unsigned char>(c)));
  }
  return found != 0;
}

// The page text of a byte that IsEscaped.
void AppendEscaped(unsigned char byte, std::string* out) {
  if (byte == '<') {
    out->append("&lt;");
  } else if (byte == '>') {
    out->append("&gt;");
  } else if (byte == '&') {
    out->append("&amp;");
  } else {
    char digits[8];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits,
                                            static_cast<unsigned long>(Cp437CodePoint(byte)));
    (void)error;  // a code point has at most 5 digits
    out->append("&#");
    out->append(digits, static_cast<std::size_t>(end - digits));
    out->push_back(';');
  }
}

// How many bytes from the start of `bytes` are neither IsEscaped nor
// IsLineBreakOrEnd: the place of the first that is, or the size. Where the
// target has SSE2, 16 bytes are looked at a time while 16 are left.
std::size_t CopiedRunLength(std::string_view bytes) {
  std::size_t i = 0;
#if defined(__SSE2__)
  for (; bytes.size() - i >= 16; i += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + i));
    // With bit 1 set, '<' and '>' are both '>'; every byte from 128 has its sign bit.
    const __m128i markup =
        _mm_or_si128(_mm_cmpeq_epi8(_mm_or_si128(block, _mm_set1_epi8(2)), _mm_set1_epi8('>')),
                     _mm_cmpeq_epi8(block, _mm_set1_epi8('&')));
    const __m128i ends = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('\r')),
                                                   _mm_cmpeq_epi8(block, _mm_set1_epi8('\n'))),
                                      _mm_cmpeq_epi8(block, _mm_set1_epi8(kCtrlZ)));
    const auto others =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(block, _mm_or_si128(markup, ends))));
    if (others != 0) return i + static_cast<std::size_t>(std::countr_zero(others));
  }
#endif
  for (; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (IsEscaped(byte) || IsLineBreakOrEnd(byte)) break;
  }
  return i;
}

// AppendHtmlLine of a line that holds no CR, LF or Ctrl-Z, in the one look at
// its bytes that also finds one: false where the line holds one, with part of
// it appended.
bool AppendHtmlLineWithoutBreaks(std::string_view line, std::string* out) {
  for (;;) {
    const std::size_t run = CopiedRunLength(line);
    out->append(line.data(), run);
    if (run == line.size()) return true;
    const auto byte = static_cast<unsigned char>(line[run]);
    if (IsLineBreakOrEnd(byte)) return false;
    AppendEscaped(byte, out);
    line.remove_prefix(run + 1);
  }
}

}  // namespace

void AppendHtmlLine(std::string_view plainLine, std::string* out) {
  std::size_t start = 0;  // the characters from here on are copied as they are
  for (std::size_t i = 0; i < plainLine.size(); ++i) {
    const auto byte = static_cast<unsigned char>(plainLine[i]);
    if (!IsEscaped(byte)) continue;
    out->append(plainLine, start, i - start);
    start = i + 1;
    AppendEscaped(byte, out);
  }
  out->append(plainLine, start, plainLine.size() - start);
}

std::string HtmlLine(std::string_view plainLine) {
  std::string html;
  html.reserve(plainLine.size() + 16);
  AppendHtmlLine(plainLine, &html);
  return html;
}

std::span<const std::string_view> ReadBackLines::Add(std::string_view line) {
  return Add(line, HoldsLineBreakOrEnd(line));
}

std::span<const std::string_view> ReadBackLines::Add(std::string_view line, bool holdsBreakOrEnd) {
  lines_.clear();
  if (ended_) return lines_;
  const std::size_t written = line.size() + kDosLineEnd.size();
  if (written <= bytesLeft_ && !holdsBreakOrEnd) {
    // The usual line: it reads back as it was written.
    bytesLeft_ -= written;
    lines_.push_back(line.substr(0, std::min(line.size(), Text255::kMaxLength)));
    return lines_;
  }
  std::string bytes(line);
  bytes += kDosLineEnd;
  if (bytes.size() > bytesLeft_) bytes.resize(bytesLeft_);
  bytesLeft_ -= bytes.size();
  ended_ = bytes.size() < written || bytes.find(kCtrlZ) != std::string::npos;
  pieces_ = SplitTextLines(bytes);
  for (const std::string& piece : pieces_) {
    lines_.push_back(std::string_view(piece).substr(0, Text255::kMaxLength));
  }
  return lines_;
}

namespace {

class PlainPage : public HtmlPage {
 public:
  PlainPage() { MakeFromPlainLines(&plain_); }
  PlainPage(const PlainPage&) = delete;
  PlainPage& operator=(const PlainPage&) = delete;

  void AppendOpening(std::string_view title, std::string* out) override {
    AppendLine("<HTML>", out);
    // The title is a script's list name or a fixed text: shown by the browser as it reads.
    out->append("<TITLE> ");
    AppendHtmlLine(title, out);
    AppendLine(" </TITLE>", out);
    AppendLine("<BODY>", out);
    AppendLine(" ", out);
    AppendLine("<PRE>", out);
  }
  void AppendAnsiLine(std::string_view, bool, std::string*) override {}
  void AppendPlainLine(std::string_view line, std::string* out) override {
    // Most lines read back as they are written, whole: one look at the bytes
    // of such a line makes its page text. The others are taken back and
    // shown as they read back.
    const std::size_t before = out->size();
    const bool withoutBreaks = AppendHtmlLineWithoutBreaks(line, out);
    if (withoutBreaks && plain_.TakeAsWritten(line)) {
      out->append(kDosLineEnd);
      return;
    }
    out->resize(before);
    for (const std::string_view read : plain_.Add(line, !withoutBreaks)) {
      AppendHtmlLine(read, out);
      out->append(kDosLineEnd);
    }
  }
  void AppendClosing(std::string* out) override {
    AppendLine("</PRE>", out);
    AppendLine(" ", out);
    AppendLine("</BODY>", out);
    AppendLine("</HTML>", out);
  }

 private:
  static void AppendLine(std::string_view line, std::string* out) {
    out->append(line);
    out->append(kDosLineEnd);
  }

  ReadBackLines plain_;
};

}  // namespace

std::unique_ptr<HtmlPage> MakePlainPage() { return std::make_unique<PlainPage>(); }

}  // namespace veldrank
