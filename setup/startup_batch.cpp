// Install and removal of the program's line in the start-up batch file. Lines
// written end as the file's first line does (LF alone, or else CR LF). Either
// edit replaces the file whole, under its lock: the new content goes into
// VELDRANK.$$$ beside it (beside the file a link leads to), which then takes its
// place with the file's owner, group and permission bits. The game's own files,
// and files holding binary bytes, are refused and never written. On a POSIX
// system Install adds nothing after a script's closing exec, where it would
// never run, and notes an edited DOS batch file for the closing screen: a DOS
// emulator that runs it cannot start this program.
#include "setup/startup_batch.h"

#include <cerrno>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/text.h"
#include "context/setup_context.h"
#include "gamedata/lock.h"
#include "platform/console.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "platform/text_file.h"
#include "render/console_writer.h"
#include "render/format.h"
#include "setup/prompts.h"
#include "setup/startup_batch_kind.h"

namespace veldrank {

namespace {

constexpr std::string_view kTemporaryName = "VELDRANK.$$$";
constexpr std::string_view kProgramWord = "VELDRANK";
// Far more than any batch file; a larger file is refused, since it could not
// be written back whole.
constexpr std::size_t kBatchFileLimit = 1024 * 1024;
// The game's data and program files, by extension, and the program's own
// configuration: never a batch file to edit.
constexpr std::string_view kGameFileExtensions[] = {".DAT", ".EXE", ".COM", ".OVR", ".DLL"};
constexpr std::string_view kConfigurationName = "VELDRANK.CFG";

// The file's contents, at most kBatchFileLimit bytes and one more, which tells
// that the file is larger. Throws RunStop when it cannot be read.
std::string ReadBatchFile(FileSystem& fs, std::string_view path) {
  int error = 0;
  std::unique_ptr<InputFile> file = fs.OpenForReading(path, &error);
  CheckFileOperation(error, "reading", fs, path);
  std::string contents;
  while (contents.size() <= kBatchFileLimit) {
    const std::size_t before = contents.size();
    CheckFileOperation(file->Read(kBatchFileLimit + 1 - before, &contents), "reading", fs, path);
    if (contents.size() == before) break;
  }
  return contents;
}

// The last name of a path, upper-cased.
std::string UpperName(std::string_view path) {
  const std::size_t slash = path.find_last_of("\\/:");
  return UpperCase(slash == std::string_view::npos ? path : path.substr(slash + 1)).str();
}

// Whether the name is one of the game's own files (its data files, programs and
// per-player note files out.N) or the program's configuration.
bool IsGameFileName(std::string_view path) {
  const std::string name = UpperName(path);
  if (name == kConfigurationName) return true;
  for (const std::string_view extension : kGameFileExtensions) {
    if (name.size() >= extension.size() && name.ends_with(extension)) return true;
  }
  if (name.size() > 4 && name.starts_with("OUT.") &&
      name.find_first_not_of("0123456789", 4) == std::string::npos) {
    return true;
  }
  return false;
}

// The screen line refusing the file, when it is no batch file this program may
// edit; nothing when it may.
std::optional<std::string_view> Refusal(FileSystem& fs, std::string_view path,
                                        const std::string& target) {
  if (IsGameFileName(path) || IsGameFileName(target)) {
    return "  `@ERROR:  `%That is one of the game's own files, not its batch file!";
  }
  const std::string contents = ReadBatchFile(fs, target);
  if (contents.size() > kBatchFileLimit) {
    return "  `@ERROR:  `%That file is too large for a batch file!";
  }
  if (contents.find('\0') != std::string::npos) {
    return "  `@ERROR:  `%That file holds binary data, not batch file lines!";
  }
  return std::nullopt;
}

// The line end that the file's own lines use: LF when its first line ends in LF
// alone, CR LF otherwise.
std::string_view LineEndOf(std::string_view contents) {
  const std::size_t end = contents.find_first_of("\r\n");
  if (end != std::string_view::npos && contents[end] == '\n') return "\n";
  return kDosLineEnd;
}

// The directory part of a path, with its separator; empty when there is none.
Text255 DirectoryOf(std::string_view path) {
  std::size_t end = path.find_last_of("\\/");
  if (end == std::string_view::npos && path.size() >= 2 && path[1] == ':') end = 1;
  if (end == std::string_view::npos) return Text255();
  return path.substr(0, end + 1);
}

enum class Edit { kInstall, kRemove };

// The batch file's new content: the program's line added at its end, or every
// line naming the program dropped.
std::string EditedContents(SetupContext& run, Edit edit, std::string_view contents) {
  const std::string_view lineEnd = LineEndOf(contents);
  std::string edited;
  if (edit == Edit::kInstall) {
    edited = contents;
    // A last line without a line end gets one, so that the program's line stands alone.
    if (!contents.empty() && contents.back() != '\n' && contents.back() != '\r') {
      edited += lineEnd;
    }
    edited += run.homeDirectory.view();
    edited += run.programName;
    edited += lineEnd;
    return edited;
  }
  // The program's line names the program by its own file name, whatever that is.
  const std::string programLine = UpperCase(run.homeDirectory + run.programName).str();
  // Kept lines are written whole: a line of the sysop's is never shortened.
  for (const std::string& line : SplitTextLines(contents)) {
    if (ContainsIgnoringAsciiCase(line, kProgramWord) ||
        ContainsIgnoringAsciiCase(line, programLine))
      continue;
    edited += line;
    edited += lineEnd;
  }
  return edited;
}

// What an install into the file with these contents does, as the closing screen
// tells it; `path` is the name typed, `target` the file it names.
StartupFileEdit InstallInto(const SetupContext& run, std::string_view path, std::string_view target,
                            std::string_view contents) {
  if (run.hostRunsDosBatchFiles) return StartupFileEdit::kAppended;
  if (IsDosBatchFile(path, contents) || IsDosBatchFile(target, contents)) {
    return StartupFileEdit::kAppendedToDosBatchFile;
  }
  if (LastCommandIsExec(contents)) return StartupFileEdit::kLeftAfterExec;
  return StartupFileEdit::kAppended;
}

// Rewrites the file that `target` names (links followed) under its lock: the new
// content goes completely into VELDRANK.$$$ beside it, flushed to the disk,
// which then takes the batch file's place in one move. There is no moment
// without a batch file, and a failure leaves it as it was. An install that
// would add its line after the script's closing exec leaves the file alone.
StartupFileEdit RewriteBatchFile(SetupContext& run, Edit edit, std::string_view path,
                                 const std::string& target) {
  FileSystem& fs = run.fs;
  // A stop leaves the batch file as it was, and no lock to make the game's next
  // start wait; it reports the first failure only.
  HeldLock lock(fs, run.clock, target);
  const std::string contents = ReadBatchFile(fs, target);
  // Grown past the limit since its check: what was read would be written back cut.
  if (contents.size() > kBatchFileLimit) CheckFileOperation(EFBIG, "reading", fs, target);
  const StartupFileEdit done =
      edit == Edit::kInstall ? InstallInto(run, path, target, contents) : StartupFileEdit::kRemoved;
  if (done == StartupFileEdit::kLeftAfterExec) {
    lock.Release();
    return done;
  }
  const std::string edited = EditedContents(run, edit, contents);
  const Text255 temporary = DirectoryOf(target) + kTemporaryName;
  int error = 0;
  std::unique_ptr<OutputFile> file =
      fs.Replace(target, ReplaceOptions{.durable = true, .temporaryName = kTemporaryName}, &error);
  CheckFileOperation(error, "creating", fs, temporary);
  CheckFileOperation(file->Write(edited), "writing", fs, temporary);
  CheckFileOperation(file->Close(), "replacing", fs, target);
  lock.Release();
  return done;
}

void EditStartupFile(SetupContext& run, Edit edit) {
  Console& console = run.console;
  BlankLines(console, 2);
  WriteColourLine(console, "  `%Please enter the filename for your `@LORD `%Start-Up batch file.");
  WriteColourLine(console, ColourText("    `#Your LORD Directory:  `$") + run.gameDirectory);
  WriteColourLine(console, "    `%Example:  `!START.BAT.  `%Type your filename below:  ");
  WriteColour(console, "  `0Type info here:  `$");
  const Text255 path = run.gameDirectory + ReadSetupLine(run);
  BlankLines(console, 1);
  WriteColourLine(
      console,
      ColourText(edit == Edit::kInstall ? "  `!Your data:  `$" : "  `0Your data:  `$") + path);
  if (!FileReadable(run.fs, path)) {
    WriteColourLine(console, ColourText("  `%Sorry, I can't find `$") + path + ".");
    WriteColourLine(console, "  `%Please give the correct name of your LORD batch file.");
  } else if (const std::string target = run.fs.FinalPath(path);
             const std::optional<std::string_view> refusal = Refusal(run.fs, path, target)) {
    WriteColourLine(console, *refusal);
  } else {
    WriteColourLine(console, "  `#Verified existence of the LORD Start-Up batch file.");
    run.lastStartupFileEdit = RewriteBatchFile(run, edit, path, target);
    if (run.lastStartupFileEdit == StartupFileEdit::kLeftAfterExec) {
      WriteColourLine(console,
                      "  `@ERROR:  `%That script ends in `$exec`%: a line added after it would "
                      "never run!");
      WriteColourLine(console,
                      "  `%Nothing was changed. See `$\"On today's boards\" `%in the README "
                      "(man veldrank).");
    } else {
      BlankLines(console, 1);
      if (edit == Edit::kInstall) {
        WriteColourLine(console, "  `$VeldRank `%installation is finished now.");
      } else {
        WriteColourLine(console, "   `$VeldRank `%Un-installation is finished now.");
      }
    }
  }
  BlankLines(console, 1);
  MorePause(run);
}

}  // namespace

void InstallStartupLine(SetupContext& run) { EditStartupFile(run, Edit::kInstall); }

void RemoveStartupLine(SetupContext& run) { EditStartupFile(run, Edit::kRemove); }

}  // namespace veldrank
