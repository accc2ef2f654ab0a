// IGMS INSTALLED: the in-game modules that the game's 3RDPARTY.DAT names, the
// second line of each pair of lines that are no comment. The list's lock is
// taken before the existence test and held until the bulletin's pair is closed.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bulletins/bulletins.h"
#include "bulletins/frame.h"
#include "context/batch_context.h"
#include "context/config_table.h"
#include "gamedata/lock.h"
#include "platform/file_system.h"
#include "platform/text_file.h"
#include "render/colour.h"
#include "render/console_writer.h"

namespace veldrank {
namespace {

// Far more than any game's list of modules; what follows is not read.
constexpr std::size_t kListReadLimit = 1024 * 1024;

}  // namespace

void WriteIgmsInstalled(BatchContext& run) {
  BlankLines(run.console, 1);
  WriteColourLine(run.console, "  `!Reading in `$3RDPARTY.DAT `%...");
  WriteColourLine(run.console, "    `0Writing `!\"LORD IGMS INSTALLED `0bulletin `%...");
  BlankLines(run.console, 1);
  const ConfigPath& base = run.config[kIgmsInstalledSlot].path;
  BulletinFiles files(run, base, "LORD IGMS INSTALLED");
  files.WriteHeader({
      .titleIndent = 18,
      .title = {"`%Legend of the Red Dragon - `#IGMS INSTALLED",
                "Legend of the Red Dragon - IGMS INSTALLED"},
      .columnHeads = {},
  });

  HeldLock listLock(run.fs, run.clock, run.thirdPartyPath);
  std::unique_ptr<InputFile> list;
  if (FileReadable(run.fs, run.thirdPartyPath)) {
    int error = 0;
    list = run.fs.OpenForReading(run.thirdPartyPath, &error);
  }
  // Read a line at a time. A list found a moment ago that cannot be opened
  // after all counts as missing; one whose reading fails ends there.
  std::optional<TextLineReader> lines;
  if (list != nullptr) lines.emplace(*list, kListReadLimit, Text255::kMaxLength);
  bool secondOfPair = false;
  bool found = false;
  std::string read;
  while (lines && lines->Next(&read)) {
    const Text255 line = read;
    if (!line.empty() && line[0] == ';') {
      // A comment, even between the two lines of a pair.
    } else if (secondOfPair) {
      // Indented in the .ANS file only, so the row is written as two texts.
      files.WriteRow(ColourText("  `2") + line + "`%", line);
      found = true;
      secondOfPair = false;
    } else {
      secondOfPair = true;
    }
    files.PauseStep();
  }
  if (!found) {
    files.WriteLines(" ", " ");
    files.WriteLines("  `!Sad times, these.  No IGMs are installed.`%",
                     "   Sad times, these.  No IGMs are installed.");
  }
  files.Close();
  listLock.Release();
  list.reset();
}

}  // namespace veldrank
