#include "bulletins/frame.h"

#include <array>
#include <cstddef>
#include <string_view>

#include "base/version.h"
#include "context/batch_context.h"
#include "context/config_table.h"
#include "gamedata/lock.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "platform/text_file.h"
#include "render/colour.h"
#include "render/colour_page.h"
#include "render/format.h"
#include "render/html_page.h"
#include "render/pause_codes.h"

namespace veldrank {
namespace {

constexpr std::uint8_t kHeaderLines = 5;

// 77 characters, "-" and "=" alternating, starting and ending with "-"; and
// the same after the code of its colour.
constexpr std::array<char, 79> SeparatorWithCode() {
  std::array<char, 79> line{'`', '0'};
  for (std::size_t i = 0; i < 77; ++i) line[2 + i] = i % 2 == 0 ? '-' : '=';
  return line;
}
constexpr std::array<char, 79> kSeparatorWithCode = SeparatorWithCode();
constexpr std::string_view kColouredSeparator(kSeparatorWithCode.data(), kSeparatorWithCode.size());
constexpr std::string_view kSeparator = kColouredSeparator.substr(2);

// The new file is written beside the old one and replaces it when closed; a
// link at the bulletin's name is replaced, never followed. `seenAlone`: the
// look at the folder found no numbered temporary file beside it.
std::unique_ptr<OutputFile> CreateReplacement(BatchContext& run, const std::string& path,
                                              bool seenAlone) {
  int error = 0;
  std::unique_ptr<OutputFile> file =
      run.fs.Replace(path, ReplaceOptions{.noNumberedTemporaries = seenAlone}, &error);
  CheckFileOperation(error, "creating", run.fs, path);
  return file;
}

}  // namespace

HeaderLine NameColumnHeads(std::string_view ansiHeads, std::string_view plainHeads) {
  const std::string nameHead = "    NAME" + std::string(18, ' ');
  return {"`$" + nameHead + std::string(ansiHeads), nameHead + std::string(plainHeads)};
}

BulletinFiles::BulletinFiles(BatchContext& run, std::string_view base, std::string_view pageTitle)
    : run_(run),
      ansiPath_(std::string(base) + ".ANS"),
      plainPath_(std::string(base) + ".ASC"),
      pagePath_(run.htmlEnabled ? std::string(base) + ".htm" : std::string()),
      locksSeenFree_(run.htmlEnabled
                         ? NoLockNorNumberedTemporaryOf(run.fs, {ansiPath_, plainPath_, pagePath_})
                         : NoLockNorNumberedTemporaryOf(run.fs, {ansiPath_, plainPath_})),
      ansiLock_(run.fs, run.clock, ansiPath_, locksSeenFree_),
      ansi_(CreateReplacement(run, ansiPath_, locksSeenFree_)),
      plainLock_(run.fs, run.clock, plainPath_, locksSeenFree_),
      plain_(CreateReplacement(run, plainPath_, locksSeenFree_)) {
  if (run.htmlEnabled) OpenPage(pageTitle);
  pauseCodesOn_ = run.config[kPauseCodesSlot].enabled;
  if (pauseCodesOn_) {
    pauseLines_ = PauseCodeLinesFor(run.config[kBbsSoftwareSlot].path);
    if (pauseLines_) {
      pauseLines_->ansi += kDosLineEnd;
      pauseLines_->plain += kDosLineEnd;
    }
  }
}

BulletinFiles::~BulletinFiles() = default;

void BulletinFiles::OpenPage(std::string_view title) {
  pageLock_.emplace(run_.fs, run_.clock, pagePath_, locksSeenFree_);
  page_ = CreateReplacement(run_, pagePath_, locksSeenFree_);
  pageText_ = run_.colourPages ? MakeColourPage() : MakePlainPage();
  if (pageText_->UsesAnsiLines()) ansiPage_ = pageText_.get();
  pageText_->AppendOpening(title, &pageBytes_);
  WritePageBytes();
}

// The error is asked for before the names it is reported with, which are
// then read only when it is there.
void BulletinFiles::WriteBytes(OutputFile& file, const std::string& path, std::string_view bytes) {
  const int error = file.Write(bytes);
  CheckFileOperation(error, "writing", run_.fs, path);
}

void BulletinFiles::WritePageBytes() {
  if (pageBytes_.empty()) return;
  const int error = page_->Write(pageBytes_);
  pageBytes_.clear();
  CheckFileOperation(error, "writing", run_.fs, pagePath_);
}

void BulletinFiles::HandAnsiLineToPage(std::string_view line, bool pauseCode, bool withoutBreaks) {
  if (withoutBreaks) {
    // The page's bytes are written from where the page made them.
    const std::string_view bytes = ansiPage_->AnsiLineWithoutBreaks(line, pauseCode, &pageBytes_);
    if (!bytes.empty()) WriteBytes(*page_, pagePath_, bytes);
    pageBytes_.clear();
  } else {
    ansiPage_->AppendAnsiLine(line, pauseCode, &pageBytes_);
    WritePageBytes();
  }
}

void BulletinFiles::HandPlainLineToPage(std::string_view line) {
  pageText_->AppendPlainLine(line, &pageBytes_);
  WritePageBytes();
}

// Both take the page's part out of line where it is more than a copy, so that
// a row's usual line is written by a few tests and the copies alone.
inline void BulletinFiles::WriteAnsiLine(std::string_view lineWithEnd, bool pauseCode,
                                         bool withoutBreaks) {
  if (ansiPage_ != nullptr) {
    HandAnsiLineToPage(lineWithEnd.substr(0, lineWithEnd.size() - kDosLineEnd.size()), pauseCode,
                       withoutBreaks);
  }
  WriteBytes(*ansi_, ansiPath_, lineWithEnd);
}

inline void BulletinFiles::WritePlainLine(std::string_view lineWithEnd, bool asItStands) {
  if (page_ != nullptr) {
    const std::string_view line = lineWithEnd.substr(0, lineWithEnd.size() - kDosLineEnd.size());
    if (asItStands && pageText_->TakesPlainLineAsItStands(line)) {
      // The page's bytes are the .ASC file's own: the line and its end.
      WriteBytes(*page_, pagePath_, lineWithEnd);
    } else {
      HandPlainLineToPage(line);
    }
  }
  WriteBytes(*plain_, plainPath_, lineWithEnd);
}

void BulletinFiles::WriteAnsiText() {
  ansiLine_ += kDosLineEnd;
  WriteAnsiLine(ansiLine_, false, false);
  ansiLine_.clear();
}

void BulletinFiles::WritePlainText() {
  plainLine_ += kDosLineEnd;
  WritePlainLine(plainLine_, false);
  plainLine_.clear();
}

void BulletinFiles::WriteLines(std::string_view ansi, std::string_view plain) {
  AppendAnsi(ansi, &ansiLine_);
  WriteAnsiText();
  plainLine_ = plain;
  WritePlainText();
}

void BulletinFiles::WriteHeader(const BulletinHeader& header) {
  for (int i = 0; i < header.openingBlankLines; ++i) WriteLines(" ", " ");
  const Text255 indent = Spaces(header.titleIndent);
  WriteLines(indent + header.title.ansi, indent + header.title.plain);
  const Text255 bylineIndent = Spaces((62 - static_cast<int>(kProgramTitle.size())) / 2);
  WriteLines(bylineIndent + "`$" + kProgramTitle + " `%by `!" + kBylineCredit,
             bylineIndent + kProgramTitle + " by " + kBylineCredit);
  const std::string_view afterByline = header.blankAfterByline ? " " : "";
  WriteLines(afterByline, afterByline);
  for (const HeaderLine& line : header.columnHeads) WriteLines(line.ansi, line.plain);
  WriteLines(kColouredSeparator, kSeparator);
  lineCounter_ = kHeaderLines;
}

void BulletinFiles::WriteRow(std::string_view row) {
  const bool asItStands = row_.Make(row);
  WriteAnsiLine(row_.ansiLine(), false, asItStands);
  WritePlainLine(row_.plainLine(), asItStands);
  ++lineCounter_;
}

void BulletinFiles::WriteRow(std::string_view ansiRow, std::string_view plainRow) {
  AppendAnsi(ansiRow, &ansiLine_);
  WriteAnsiText();
  AppendPlain(plainRow, &plainLine_);
  WritePlainText();
  ++lineCounter_;
}

void BulletinFiles::PauseOrRestartCount() {
  if (pauseCodesOn_ && pauseLines_) {
    WriteAnsiLine(pauseLines_->ansi, true, false);
    WritePlainLine(pauseLines_->plain, false);
  }
  lineCounter_ = 0;
}

// Each file takes its old one's place while its lock is still held; the lock
// goes as soon as the file is in place.
void BulletinFiles::Close() {
  WriteLines(" ", " ");
  CheckFileOperation(ansi_->Close(), "closing", run_.fs, ansiPath_);
  ansiLock_.Release();
  CheckFileOperation(plain_->Close(), "closing", run_.fs, plainPath_);
  plainLock_.Release();
  if (page_ == nullptr) return;
  pageText_->AppendClosing(&pageBytes_);
  WritePageBytes();
  CheckFileOperation(page_->Close(), "closing", run_.fs, pagePath_);
  pageLock_->Release();
}

}  // namespace veldrank
