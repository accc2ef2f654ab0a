// The HTML page of a bulletin, made in the same pass as its .ANS and .ASC files
// from the lines written to them: the frame hands the page each line as it
// writes it, and the page appends its own bytes. Nothing here touches a file.
// The plain page is the .ASC file as a DOS text file reads back, copied into a
// fixed-width block, with <, > and & escaped and every byte 128-255 written as
// the character reference of its code page 437 character.
#ifndef VELDRANK_RENDER_HTML_PAGE_H_
#define VELDRANK_RENDER_HTML_PAGE_H_

#include <bit>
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

namespace veldrank {

/// The line as page text: "<" ">" "&" as "&lt;" "&gt;" "&amp;", each byte 128-255
/// as "&#N;" (N the code point of its code page 437 character), every other byte
/// unchanged. The result is not cut, however long it grows. Never fails.
std::string HtmlLine(std::string_view plainLine);

/// HtmlLine appended to `out`.
void AppendHtmlLine(std::string_view plainLine, std::string* out);

/// Whether a page shows the byte of a line as it stands, and a reader of the
/// file takes it as it stands: printable ASCII other than "<", ">" and "&".
constexpr bool ShownAsItStands(unsigned char byte) {
  return byte >= 0x20 && byte < 0x7F && byte != '<' && byte != '>' && byte != '&';
}

/// How many bytes from `bytes` on are ShownAsItStands: the place of the first
/// that is not. `bytes` must hold one, and 15 readable bytes after it, for the
/// bytes are looked at 16 at a time where the target has SSE2.
inline std::size_t ShownRunLength(const char* bytes) {
#if defined(__SSE2__)
  for (std::size_t i = 0;; i += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
    // Plus one, as signed bytes, below 0x21: the control characters, DEL and
    // every byte from 0x80. With bit 1 set, '<' and '>' are both '>'.
    const __m128i outside =
        _mm_cmplt_epi8(_mm_add_epi8(block, _mm_set1_epi8(1)), _mm_set1_epi8(0x21));
    const __m128i markup =
        _mm_or_si128(_mm_cmpeq_epi8(_mm_or_si128(block, _mm_set1_epi8(2)), _mm_set1_epi8('>')),
                     _mm_cmpeq_epi8(block, _mm_set1_epi8('&')));
    const auto others = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(outside, markup)));
    if (others != 0) return i + static_cast<std::size_t>(std::countr_zero(others));
  }
#else
  std::size_t i = 0;
  while (ShownAsItStands(static_cast<unsigned char>(bytes[i]))) ++i;
  return i;
#endif
}

/// How much of a bulletin's file its page shows: the first 1 MiB, far more
/// than any bulletin holds (its rows come from the game's files, whose reads
/// are bounded too).
inline constexpr std::size_t kPageSourceLimit = 1024 * 1024;

/// The lines that a bulletin's file gives back when it is read as a DOS text
/// file (platform/text_file.h), worked out from the lines as they are written,
/// each with its CR LF: a CR, an LF or a CR LF inside a written line ends a
/// line there, a Ctrl-Z ends the text, and so does the end of the first
/// `byteLimit` bytes; every line is cut to 255 characters.
class ReadBackLines {
 public:
  explicit ReadBackLines(std::size_t byteLimit = kPageSourceLimit) : bytesLeft_(byteLimit) {}

  /// The lines read back from `line` and its line end, in order: usually the
  /// line itself; none once the text has ended. The views are valid until the
  /// next call and as long as `line` is.
  std::span<const std::string_view> Add(std::string_view line);
  /// Add for a line whose bytes the caller has already looked at:
  /// `holdsBreakOrEnd` says whether it holds a CR, an LF or a Ctrl-Z.
  std::span<const std::string_view> Add(std::string_view line, bool holdsBreakOrEnd);
  /// For a line without a CR, an LF or a Ctrl-Z: true, with the line counted
  /// as Add counts it, when it reads back as written and whole (the text has
  /// not ended, the line fits the bytes left and 255 characters); false, with
  /// nothing counted, when Add is to split or cut it.
  bool TakeAsWritten(std::string_view line) {
    const std::size_t written = line.size() + kDosLineEnd.size();
    if (ended_ || written > bytesLeft_ || line.size() > Text255::kMaxLength) return false;
    bytesLeft_ -= written;
    return true;
  }

 private:
  std::size_t bytesLeft_;
  bool ended_ = false;
  std::vector<std::string> pieces_;
  std::vector<std::string_view> lines_;
};

/// A page being made from a bulletin's lines. The frame calls AppendOpening
/// once, then, for each line it writes, AppendAnsiLine with the .ANS line and
/// AppendPlainLine with the .ASC line, then AppendClosing; each appends the
/// page's bytes for that step (lines ended by CR LF) to `out`. Never fails.
class HtmlPage {
 public:
  virtual ~HtmlPage() = default;

  /// The lines before the bulletin's own, with the page's title (a fixed text or
  /// a script's list name), escaped.
  virtual void AppendOpening(std::string_view title, std::string* out) = 0;
  /// One line of the .ANS file, without its line end; `pauseCode` when it is
  /// the pause-code line of a BBS.
  virtual void AppendAnsiLine(std::string_view line, bool pauseCode, std::string* out) = 0;
  /// The page's bytes for a line that the caller knows to hold no CR, LF or
  /// Ctrl-Z, which spares the page a look for them: what AppendAnsiLine would
  /// append, valid until the next call. `room` is an empty text that the page
  /// may fill and return, for a page whose bytes are not its own to give.
  virtual std::string_view AnsiLineWithoutBreaks(std::string_view line, bool pauseCode,
                                                 std::string* room) {
    AppendAnsiLine(line, pauseCode, room);
    return *room;
  }
  /// One line of the .ASC file, without its line end.
  virtual void AppendPlainLine(std::string_view line, std::string* out) = 0;
  /// For a .ASC line whose every byte the caller knows to be ShownAsItStands:
  /// true when the page's bytes for it are the line itself and its CR LF, which
  /// the page then counts as given and the caller writes into the page; false,
  /// with nothing counted, when the line is to go to AppendPlainLine instead.
  bool TakesPlainLineAsItStands(std::string_view line) {
    return plainLinesAsItStands_ != nullptr && plainLinesAsItStands_->TakeAsWritten(line);
  }
  /// The lines after the bulletin's own.
  virtual void AppendClosing(std::string* out) = 0;

  /// False for a page that is made from the .ASC lines alone: AppendAnsiLine
  /// and AnsiLineWithoutBreaks then append and give nothing, whatever the
  /// line, and the caller may leave them out.
  bool UsesAnsiLines() const { return usesAnsiLines_; }

 protected:
  /// For a page made from the .ASC lines alone, as `plainLines` reads them
  /// back: a line that it takes as written is one that the page shows as it
  /// stands.
  void MakeFromPlainLines(ReadBackLines* plainLines) {
    usesAnsiLines_ = false;
    plainLinesAsItStands_ = plainLines;
  }

 private:
  bool usesAnsiLines_ = true;
  ReadBackLines* plainLinesAsItStands_ = nullptr;
};

/// The plain page: "<HTML>", "<TITLE> " title " </TITLE>", "<BODY>", " ",
/// "<PRE>", the .ASC file's lines as read back (ReadBackLines), each as
/// HtmlLine, then "</PRE>", " ", "</BODY>", "</HTML>". The .ANS lines are not
/// used.
std::unique_ptr<HtmlPage> MakePlainPage();

}  // namespace veldrank

#endif  // VELDRANK_RENDER_HTML_PAGE_H_
