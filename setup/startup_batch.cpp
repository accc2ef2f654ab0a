// Install and removal of the program's line in the start-up batch file. Lines
// written end as the file's first line does (LF alone, or else CR LF); the
// removal rewrites the file through a temporary file beside it, moved over it.
#include "setup/startup_batch.h"

#include <cstddef>
#include <memory>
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

namespace veldrank {

namespace {

constexpr std::string_view kTemporaryName = "VELDRANK.$$$";
constexpr std::string_view kProgramWord = "VELDRANK";

// The file's whole contents. Throws RunStop when it cannot be read.
std::string ReadWholeFile(FileSystem& fs, std::string_view path) {
  OpenedRead read = OpenAndRead(fs, path, kWholeFile);
  CheckFileOperation(read.error, "reading", fs, path);
  return std::move(read.contents);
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

void Append(SetupContext& run, std::string_view path) {
  FileSystem& fs = run.fs;
  const std::string contents = ReadWholeFile(fs, path);
  const std::string_view lineEnd = LineEndOf(contents);
  std::string addition;
  // A last line without a line end gets one, so that the program's line stands alone.
  if (!contents.empty() && contents.back() != '\n' && contents.back() != '\r') addition += lineEnd;
  addition += run.homeDirectory.view();
  addition += run.programName;
  addition += lineEnd;
  int error = 0;
  std::unique_ptr<OutputFile> file = fs.OpenForAppend(path, &error);
  CheckFileOperation(error, "opening", fs, path);
  CheckFileOperation(file->Write(addition), "writing", fs, path);
  CheckFileOperation(file->Close(), "closing", fs, path);
}

void RemoveProgramLines(SetupContext& run, std::string_view path) {
  FileSystem& fs = run.fs;
  unsigned mode = 0;
  CheckFileOperation(fs.GetMode(path, &mode), "reading the permissions of", fs, path);
  const std::string contents = ReadWholeFile(fs, path);
  const std::string_view lineEnd = LineEndOf(contents);
  // The program's line names the program by its own file name, whatever that is.
  const std::string programLine = UpperCase(run.homeDirectory + run.programName).str();

  const Text255 temporary = DirectoryOf(path) + kTemporaryName;
  int error = 0;
  std::unique_ptr<OutputFile> kept = fs.Create(temporary, &error);
  CheckFileOperation(error, "creating", fs, temporary);
  // Kept lines are written whole: a line of the sysop's is never shortened.
  for (const std::string& line : SplitTextLines(contents)) {
    if (ContainsIgnoringAsciiCase(line, kProgramWord) ||
        ContainsIgnoringAsciiCase(line, programLine))
      continue;
    CheckFileOperation(kept->Write(line), "writing", fs, temporary);
    CheckFileOperation(kept->Write(lineEnd), "writing", fs, temporary);
  }
  CheckFileOperation(kept->Close(), "closing", fs, temporary);
  CheckFileOperation(fs.SetMode(temporary, mode), "setting the permissions of", fs, temporary);

  // The name as it is on the disk, which the sysop may have typed in another case.
  // Moving the complete temporary file over the batch file replaces it in one
  // step: there is no moment without a batch file, and a move that fails leaves
  // it as it was.
  const std::string batchFile = fs.HostPath(path);
  CheckFileOperation(fs.Rename(temporary, batchFile), "renaming", fs, temporary);
}

enum class Edit { kInstall, kRemove };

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
  } else {
    WriteColourLine(console, "  `#Verified existence of the LORD Start-Up batch file.");
    if (edit == Edit::kInstall) {
      Append(run, path);
      BlankLines(console, 1);
      WriteColourLine(console, "  `$VeldRank `%installation is finished now.");
    } else {
      RemoveProgramLines(run, path);
      BlankLines(console, 1);
      WriteColourLine(console, "   `$VeldRank `%Un-installation is finished now.");
    }
  }
  BlankLines(console, 1);
  MorePause(run);
}

}  // namespace

void InstallStartupLine(SetupContext& run) { EditStartupFile(run, Edit::kInstall); }

void RemoveStartupLine(SetupContext& run) { EditStartupFile(run, Edit::kRemove); }

}  // namespace veldrank
