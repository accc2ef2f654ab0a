#include "render/html_page.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/bounded_text.h"
#include "platform/text_file.h"
#include "render/cp437.h"

namespace veldrank {
namespace {

constexpr char kCtrlZ = 26;

// What a line's bytes are to a page, as bits: a CR, an LF or a Ctrl-Z is a
// byte that a reader of the file takes as a line's or the text's end; the
// three of HTML's markup and every byte 128-255 are bytes that a page does not
// show as they are.
constexpr unsigned kLineBreakOrEnd = 1;
constexpr unsigned kEscapedByte = 2;

// Both are written with | rather than ||: comparisons without branches, which
// the compiler makes many bytes at a time.
bool IsLineBreakOrEnd(unsigned char byte) {
  return (byte == '\r') | (byte == '\n') | (byte == kCtrlZ);
}

bool IsEscaped(unsigned char byte) {
  return (byte >= 128) | (byte == '<') | (byte == '>') | (byte == '&');
}

// The kinds of all the line's bytes together, in one look at each byte.
unsigned KindsIn(std::string_view line) {
  unsigned breakOrEnd = 0;
  unsigned escaped = 0;
  for (const char c : line) {
    const auto byte = static_cast<unsigned char>(c);
    breakOrEnd |= static_cast<unsigned>(IsLineBreakOrEnd(byte));
    escaped |= static_cast<unsigned>(IsEscaped(byte));
  }
  return (breakOrEnd != 0 ? kLineBreakOrEnd : 0) | (escaped != 0 ? kEscapedByte : 0);
}

}  // namespace

void AppendHtmlLine(std::string_view plainLine, std::string* out) {
  std::size_t start = 0;  // the characters from here on are copied as they are
  for (std::size_t i = 0; i < plainLine.size(); ++i) {
    const char c = plainLine[i];
    const auto byte = static_cast<unsigned char>(c);
    if (!IsEscaped(byte)) continue;
    out->append(plainLine, start, i - start);
    start = i + 1;
    if (c == '<') {
      out->append("&lt;");
    } else if (c == '>') {
      out->append("&gt;");
    } else if (c == '&') {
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
  out->append(plainLine, start, plainLine.size() - start);
}

std::string HtmlLine(std::string_view plainLine) {
  std::string html;
  html.reserve(plainLine.size() + 16);
  AppendHtmlLine(plainLine, &html);
  return html;
}

std::span<const std::string_view> ReadBackLines::Add(std::string_view line) {
  return Add(line, (KindsIn(line) & kLineBreakOrEnd) != 0);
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

bool ReadBackLines::TakeAsWritten(std::string_view line) {
  const std::size_t written = line.size() + kDosLineEnd.size();
  if (ended_ || written > bytesLeft_ || line.size() > Text255::kMaxLength) return false;
  bytesLeft_ -= written;
  return true;
}

namespace {

class PlainPage : public HtmlPage {
 public:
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
    // One look at the line's bytes tells both whether it reads back as written
    // and whether any of it needs escaping; most lines are copied as they are.
    const unsigned kinds = KindsIn(line);
    for (const std::string_view read : plain_.Add(line, (kinds & kLineBreakOrEnd) != 0)) {
      if ((kinds & kEscapedByte) != 0) {
        AppendHtmlLine(read, out);
      } else {
        out->append(read);
      }
      out->append(kDosLineEnd);
    }
  }
  bool TakesPlainLineAsItStands(std::string_view line) override {
    return plain_.TakeAsWritten(line);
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
