// The backtick colour-code language and its two text renderings: ANSI escape
// sequences for .ANS files, plain text for .ASC files. Both are pure functions,
// take at most the first 255 characters of their input and never grow past 255.
#ifndef VELDRANK_RENDER_COLOUR_H_
#define VELDRANK_RENDER_COLOUR_H_

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "base/bounded_text.h"

namespace veldrank {

/// One colour code: a backtick followed by `code` selects `colour` (1-15 of the
/// PC text palette).
struct ColourCode {
  char code;
  int colour;
  /// Exactly 7 characters: ESC "[" intensity ";" "3" digit "m".
  std::string_view ansi;
  /// The code's form inside the plain rendering; it never reaches a file.
  std::string_view tildeForm;
};

/// The fifteen codes. "`0" is colour 10; no code gives colour 0 or touches the background.
inline constexpr std::array<ColourCode, 15> ColourCodeTable = {{
    {'1', 1, "\033[0;34m", "~C01"},
    {'2', 2, "\033[0;32m", "~C02"},
    {'3', 3, "\033[0;36m", "~C03"},
    {'4', 4, "\033[0;31m", "~C04"},
    {'5', 5, "\033[0;35m", "~C05"},
    {'6', 6, "\033[0;33m", "~C06"},
    {'7', 7, "\033[0;37m", "~C07"},
    {'8', 8, "\033[1;30m", "~C08"},
    {'9', 9, "\033[1;34m", "~C09"},
    {'0', 10, "\033[1;32m", "~C0A"},
    {'!', 11, "\033[1;36m", "~C0B"},
    {'@', 12, "\033[1;31m", "~C0C"},
    {'#', 13, "\033[1;35m", "~C0D"},
    {'$', 14, "\033[1;33m", "~C0E"},
    {'%', 15, "\033[1;37m", "~C0F"},
}};

/// The colour number (1-15) that the code character selects; nullopt when the
/// character is not one of the fifteen codes. No case folding.
std::optional<int> ColourNumberOf(char code);

/// The text with each code replaced by its ANSI sequence and every other
/// backtick pair, and a trailing backtick, dropped. Cut at 255 characters, even
/// inside a sequence. Never fails.
ColourText RenderAnsi(std::string_view text);

/// The text without codes and tilde sequences: ToTildeCodes, then StripTildeCodes.
/// Never fails.
Text255 RenderPlain(std::string_view text);

/// RenderAnsi appended to `out`; the cut at 255 counts only the characters appended.
void AppendAnsi(std::string_view text, std::string* out);

/// RenderPlain appended to `out`.
void AppendPlain(std::string_view text, std::string* out);
void AppendPlain(std::string_view text, Text255* out);

/// AppendAnsi(text, ansi) and AppendPlain(text, plain), the same bytes, made
/// in one pass over the text where it allows (no tilde, no backtick pair that
/// the two renderings read apart, no plain form that would reach past 255).
/// True when that pass found every byte of the plain rendering
/// ShownAsItStands (render/html_page.h): the line is then its own page text,
/// and the ANSI rendering holds no CR, LF or Ctrl-Z either.
bool AppendAnsiAndPlain(std::string_view text, std::string* ansi, std::string* plain);

/// Both renderings of a row, each followed by CR LF, made as
/// AppendAnsiAndPlain makes them (in one pass where the text allows) into
/// buffers of the object's own, which the next Make writes over.
class RowRenderings {
 public:
  RowRenderings() = default;
  // The lines point into the object.
  RowRenderings(const RowRenderings&) = delete;
  RowRenderings& operator=(const RowRenderings&) = delete;

  /// What AppendAnsiAndPlain gives for the text.
  bool Make(std::string_view text);
  /// Make as a target without SSE2 makes it, one backtick at a time from the
  /// row's marks: for the tests, which hold the two forms to each other.
  bool MakeByMarksForTesting(std::string_view text);
  /// AppendAnsi's and AppendPlain's line, each with its CR LF.
  std::string_view ansiLine() const { return ansiLine_; }
  std::string_view plainLine() const { return plainLine_; }

  /// Room past each end for copies 16 bytes at a time, and the longest ANSI
  /// line made in one pass: a code's 7 characters for each 2 of the text.
  static constexpr std::size_t kBlockSlack = 16;
  static constexpr std::size_t kLongestAnsi = Text255::kMaxLength / 2 * 7 + 3;

 private:
  // The one pass, false for a text it does not take: 16 bytes at a time
  // where the target has SSE2, else from the row's marks.
  bool MakeInOnePass(std::string_view text);
  bool MakeByBlocks(std::string_view text);
  bool MakeByMarks(std::string_view text);
  // Each rendering's own pass into the texts below; false.
  bool MakeTwoPasses(std::string_view text);
  // The text copied with a "B" and blanks after it, which MakeByMarks may read.
  std::size_t CopyText(std::string_view text);
  // The lines' ends and views, once a pass has made them.
  void EndLines(std::size_t ansiSize, std::size_t plainSize, bool escaped);

  // The text (with what the passes put behind it), then the ANSI line, then
  // the plain one, in one buffer: the one pass keeps each line's place as a
  // distance from its place in the text.
  static constexpr std::size_t kTextRoom = Text255::kMaxLength + kBlockSlack;
  static constexpr std::size_t kAnsiRoom = kLongestAnsi + kBlockSlack;
  static constexpr std::size_t kPlainRoom = Text255::kMaxLength + kBlockSlack;
  char* text() { return chars_.data(); }
  char* ansi() { return chars_.data() + kTextRoom; }
  char* plain() { return chars_.data() + kTextRoom + kAnsiRoom; }

  std::array<char, kTextRoom + kAnsiRoom + kPlainRoom> chars_;
  bool escaped_ = false;
  // The two renderings' own passes, for a text that one pass does not take.
  std::string ansiText_;
  std::string plainText_;
  std::string_view ansiLine_;
  std::string_view plainLine_;
};

/// First step of RenderPlain: each code becomes its tilde form, "`B"/"`b" vanishes,
/// any other backtick is removed alone. The end is cut where the text would pass 255.
Text255 ToTildeCodes(std::string_view text);

/// Second step of RenderPlain: every tilde is removed with the characters that its
/// following letter calls for (B, F: 3; C, X, Y: 4; W, Z: 2; anything else: 1).
Text255 StripTildeCodes(std::string_view text);

}  // namespace veldrank

#endif  // VELDRANK_RENDER_COLOUR_H_
