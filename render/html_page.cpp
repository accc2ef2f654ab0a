#include "render/html_page.h"

#include <array>
#include <charconv>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "base/bounded_text.h"
#include "gamedata/lock.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "platform/text_file.h"
#include "render/cp437.h"

namespace veldrank {
namespace {

// A bulletin's plain file is this program's own, but its folder may be
// anyone's: far more than any bulletin holds.
constexpr std::size_t kPlainReadLimit = 1024 * 1024;

// The bytes that a page does not show as they are: the three of HTML's markup
// and every byte 128-255.
constexpr std::array<bool, 256> MakeEscapedBytes() {
  std::array<bool, 256> escaped{};
  for (std::size_t byte = 128; byte < escaped.size(); ++byte) escaped[byte] = true;
  escaped['<'] = escaped['>'] = escaped['&'] = true;
  return escaped;
}
constexpr std::array<bool, 256> kEscaped = MakeEscapedBytes();

}  // namespace

void AppendHtmlLine(std::string_view plainLine, std::string* out) {
  std::size_t start = 0;  // the characters from here on are copied as they are
  for (std::size_t i = 0; i < plainLine.size(); ++i) {
    const char c = plainLine[i];
    const auto byte = static_cast<unsigned char>(c);
    if (!kEscaped[byte]) continue;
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

void MakeHtmlPage(FileSystem& fs, Clock& clock, std::string_view base, std::string_view title) {
  const std::string html = std::string(base) + ".htm";
  // The plain file under the name it was written with, as a case-blind file
  // system would find it for base.asc.
  const std::string plain = std::string(base) + ".ASC";
  if (!FileReadable(fs, plain)) return;

  HeldLock htmlLock(fs, clock, html);
  HeldLock plainLock(fs, clock, plain);
  int error = 0;
  std::unique_ptr<InputFile> plainFile = fs.OpenForReading(plain, &error);
  CheckFileOperation(error, "reading", fs, plain);
  std::unique_ptr<OutputFile> page = fs.Replace(html, ReplaceOptions{}, &error);
  CheckFileOperation(error, "creating", fs, html);

  TextLineReader lines(*plainFile, kPlainReadLimit, Text255::kMaxLength);
  // One buffer for every line, so that its room is reused.
  std::string bytes;
  auto writeBytes = [&] {
    bytes += kDosLineEnd;
    const int written = page->Write(bytes);
    bytes.clear();
    CheckFileOperation(written, "writing", fs, html);
  };
  auto writeLine = [&](std::string_view line) {
    bytes += line;
    writeBytes();
  };
  writeLine("<HTML>");
  // The title is a script's list name or a fixed text: shown by the browser as it reads.
  writeLine("<TITLE> " + HtmlLine(title) + " </TITLE>");
  writeLine("<BODY>");
  writeLine(" ");
  writeLine("<PRE>");
  std::string line;
  while (lines.Next(&line)) {
    AppendHtmlLine(line, &bytes);
    writeBytes();
  }
  CheckFileOperation(lines.error(), "reading", fs, plain);
  writeLine("</PRE>");
  writeLine(" ");
  writeLine("</BODY>");
  writeLine("</HTML>");

  // In the old page's place while its lock is still held.
  CheckFileOperation(page->Close(), "closing", fs, html);
  htmlLock.Release();
  plainLock.Release();
  plainFile.reset();
}

}  // namespace veldrank
