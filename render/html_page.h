// The HTML page of a bulletin: its plain file copied into a fixed-width block,
// with <, > and & escaped and every byte 128-255 written as the character
// reference of its code page 437 character. The page is written under its lock.
#ifndef VELDRANK_RENDER_HTML_PAGE_H_
#define VELDRANK_RENDER_HTML_PAGE_H_

#include <string>
#include <string_view>

namespace veldrank {

class Clock;
class FileSystem;

/// The line as page text: "<" ">" "&" as "&lt;" "&gt;" "&amp;", each byte 128-255
/// as "&#N;" (N the code point of its code page 437 character), every other byte
/// unchanged. The result is not cut, however long it grows. Never fails.
std::string HtmlLine(std::string_view plainLine);

/// HtmlLine appended to `out`.
void AppendHtmlLine(std::string_view plainLine, std::string* out);

/// Makes base.htm from the plain file base.ASC (found without regard to letter
/// case; its lock is base.ASX, the one it was written under), replacing an
/// existing page; each copied line is cut to 255 characters before it is
/// escaped. Returns without writing anything when the plain file is not
/// readable. Throws RunStop ("reading", "creating", "writing", "closing" with
/// the path) when the plain file cannot be read after all or the page cannot
/// be created, written or closed; the lock files are then left as they stand.
void MakeHtmlPage(FileSystem& fs, Clock& clock, std::string_view base, std::string_view title);

}  // namespace veldrank

#endif  // VELDRANK_RENDER_HTML_PAGE_H_
