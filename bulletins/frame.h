// The frame every bulletin is written in: the .ANS/.ASC pair and, when HTML
// pages are on, the page base.htm, each replaced whole under its lock file; the
// header, rows counted for the BBS pause codes and the closing blank line.
// Each line goes to the .ANS file rendered to ANSI escapes and to the .ASC file
// as plain text, and the page is made from those lines in the same pass; lines
// end in CR LF. File errors throw RunStop.
#ifndef VELDRANK_BULLETINS_FRAME_H_
#define VELDRANK_BULLETINS_FRAME_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/bounded_text.h"
#include "gamedata/lock.h"
#include "render/colour.h"
#include "render/pause_codes.h"

namespace veldrank {

class HtmlPage;
class OutputFile;
struct BatchContext;

/// A header line whose two files get different fixed texts: the .ANS text is a
/// colour text, the .ASC text is written as it stands.
struct HeaderLine {
  std::string ansi;
  std::string plain;
};

/// What a bulletin fixes of its header.
struct BulletinHeader {
  int titleIndent = 0;
  HeaderLine title;
  std::vector<HeaderLine> columnHeads;
  /// Lines holding one blank before the title.
  int openingBlankLines = 1;
  /// The line after the byline holds one blank; when false it is empty.
  bool blankAfterByline = true;
};

/// The column header line of the rankings: "NAME", 18 blanks and the heads;
/// the .ANS text in yellow.
HeaderLine NameColumnHeads(std::string_view ansiHeads, std::string_view plainHeads);

/// The byline's credit text, after the program title and "by".
inline constexpr std::string_view kBylineCredit = "the VeldRank developers";

/// The files of one bulletin while it is written: the .ANS/.ASC pair and the
/// page when HTML pages are on.
class BulletinFiles {
 public:
  /// Takes the lock of base.ANS and creates it, then the same for base.ASC and,
  /// when HTML pages are on, for base.htm, the page titled `pageTitle`.
  BulletinFiles(BatchContext& run, std::string_view base, std::string_view pageTitle);
  /// Files given up by a stop on an error leave the old files as they were,
  /// no temporary file and none of their lock files.
  ~BulletinFiles();
  BulletinFiles(const BulletinFiles&) = delete;
  BulletinFiles& operator=(const BulletinFiles&) = delete;

  /// The header lines, then the line counter set to 5.
  void WriteHeader(const BulletinHeader& header);
  /// One row: rendered to both files and counted. The bulletin calls PauseStep itself.
  void WriteRow(std::string_view row);
  /// One counted row whose files get different colour texts.
  void WriteRow(std::string_view ansiRow, std::string_view plainRow);
  /// A line not counted: the colour text rendered into the .ANS file, the plain
  /// text as it stands into the .ASC file.
  void WriteLines(std::string_view ansi, std::string_view plain);
  /// Writes the pause code of the configured BBS software when 23 lines have
  /// been counted since the last one. Called after every row: the usual step,
  /// counting on, is inline.
  void PauseStep() {
    if (pauseCodesOn_ && lineCounter_ != kLinesPerPause) return;
    PauseOrRestartCount();
  }
  /// Lines counted since the header or the last pause step that reset the count.
  std::uint8_t lineCounter() const { return lineCounter_; }
  /// The closing blank line, then each file put in its old one's place and its
  /// lock released: the .ANS file, the .ASC file, the page.
  void Close();

 private:
  static constexpr std::uint8_t kLinesPerPause = 23;

  // The pause code when pause codes are on, and the count restarted.
  void PauseOrRestartCount();
  // Takes the page's lock, creates it and writes its opening lines.
  void OpenPage(std::string_view title);
  // Writes a line and its end, given together, into the .ANS file; the page
  // is handed the line first when it uses it. `withoutBreaks` when the line
  // is known to hold no CR, LF or Ctrl-Z.
  void WriteAnsiLine(std::string_view lineWithEnd, bool pauseCode, bool withoutBreaks);
  // The same for the .ASC file; `asItStands` when every byte of the line is
  // known to be one that the page shows as it stands.
  void WritePlainLine(std::string_view lineWithEnd, bool asItStands);
  // The page's part of each: the line without its end.
  void HandAnsiLineToPage(std::string_view line, bool pauseCode, bool withoutBreaks);
  void HandPlainLineToPage(std::string_view line);
  // WriteAnsiLine and WritePlainLine of ansiLine_ and plainLine_, each then emptied.
  void WriteAnsiText();
  void WritePlainText();
  // Writes bytes into the file.
  void WriteBytes(OutputFile& file, const std::string& path, std::string_view bytes);
  // Writes pageBytes_ into the page, and empties it.
  void WritePageBytes();

  BatchContext& run_;
  std::uint8_t lineCounter_ = 0;
  // The lines being written, kept from line to line so that their room is reused.
  std::string ansiLine_;
  std::string plainLine_;
  // A row's two lines with their ends.
  RowRenderings row_;
  // Whether pause codes are on: else the count restarts at every PauseStep.
  bool pauseCodesOn_ = false;
  // The configured software's pause-code lines, each with its end, found once:
  // none when pause codes are off or the software has none.
  std::optional<PauseCodeLines> pauseLines_;
  std::string ansiPath_;
  std::string plainPath_;
  // The page's path, when HTML pages are on.
  std::string pagePath_;
  // Whether one look at the folder found none of the locks of the files nor a
  // numbered temporary file beside one: the locks are taken together, each
  // then made at once, and no replacement searches for numbered leftovers.
  bool locksSeenFree_;
  // In this order: each file is made under its own lock, and given up before it.
  HeldLock ansiLock_;
  std::unique_ptr<OutputFile> ansi_;
  HeldLock plainLock_;
  std::unique_ptr<OutputFile> plain_;
  // The page, when HTML pages are on: its lock, its file, what makes its
  // bytes from the lines, and the bytes of one line.
  std::optional<HeldLock> pageLock_;
  std::unique_ptr<OutputFile> page_;
  std::unique_ptr<HtmlPage> pageText_;
  // The page when it is made from the .ANS lines too, else none.
  HtmlPage* ansiPage_ = nullptr;
  std::string pageBytes_;
};

}  // namespace veldrank

#endif  // VELDRANK_BULLETINS_FRAME_H_
