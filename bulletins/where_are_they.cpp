// WHERE ARE THEY?: where every living player is now, told by the player's note
// file out.N in the game directory (N the record number in file order, so the
// table must still be in file order) or else by the online and inn states.
// A note file is read only while its own lock file is held.
#include <algorithm>
#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/text.h"
#include "bulletins/bulletins.h"
#include "bulletins/frame.h"
#include "context/batch_context.h"
#include "context/config_table.h"
#include "gamedata/lock.h"
#include "gamedata/player_table.h"
#include "platform/file_system.h"
#include "platform/text_file.h"
#include "render/console_writer.h"

namespace veldrank {
namespace {

// Only a note's first line counts, and whether anything follows it.
constexpr std::size_t kNoteReadLimit = 64 * 1024;

// The names in the game folder, lower-cased, read once before the rows: a
// player whose note file name is not among them has none, which spares a
// case-blind search of the folder for each of them. nullopt when the folder
// cannot be listed: then every note file name is tested.
std::optional<std::set<std::string>> GameFolderNames(BatchContext& run) {
  std::vector<std::string> names;
  if (run.fs.ListNames(run.gameDirectory, &names) != 0) return std::nullopt;
  std::set<std::string> lowerCased;
  // Only note file names matter; a folder may hold thousands of other files.
  for (const std::string& name : names) {
    if (name.size() > 4 && EqualIgnoringAsciiCase(std::string_view(name).substr(0, 4), "out.")) {
      lowerCased.insert(AsciiLowerCased(name));
    }
  }
  return lowerCased;
}

// The note of record i: its first line, with the "Other Place" words when
// nothing follows that line. nullopt when there is no note file, or when one
// found a moment ago cannot be read after all: that counts as no note.
std::optional<Text255> ReadNote(BatchContext& run, int i,
                                const std::optional<std::set<std::string>>& folderNames) {
  const std::string name = "out." + std::to_string(i);
  if (folderNames && folderNames->count(name) == 0) return std::nullopt;
  const Text255 path = run.gameDirectory + name;
  if (!FileReadable(run.fs, path)) return std::nullopt;
  std::string line;
  bool alone = true;
  auto readFirstLine = [&line, &alone](TextLineReader& lines) {
    lines.Next(&line);
    alone = lines.AtEnd();
  };
  const int error = ReadLinesUnderLock(run.fs, run.clock, path, kNoteReadLimit, Text255::kMaxLength,
                                       readFirstLine);
  if (error != 0) return std::nullopt;
  const Text255 firstLine = line;
  if (alone) return Text255("`0is in the `!Other Place `$") + firstLine;
  return firstLine;
}

// The row of a living player; nullopt for a deleted or dead one.
std::optional<ColourText> WhereRow(BatchContext& run, int i,
                                   const std::optional<std::set<std::string>>& folderNames) {
  const PlayerRecord& record = run.players.records[static_cast<std::size_t>(i)];
  if (record.IsDeleted() || record.dead() != 0) return std::nullopt;
  ColourText row = ColourText("  `6") + record.name() + " ";
  if (const std::optional<Text255> note = ReadNote(run, i, folderNames)) {
    row += "`2";
    row += *note;
  } else if (record.online() != 0) {
    row += "`0is up and about in the `@Realm`%.";
  } else if (record.inInn() == 0) {
    row += "`0is sleeping in the `!Fields`%.";
  } else if (record.inInn() == 5) {
    row += "`0is sleeping in the `@LORD `#Inn`%.";
  }
  row += "`%";
  return row;
}

}  // namespace

void WriteWhereAreThey(BatchContext& run) {
  WriteColourLine(run.console, "    `0Writing `$\"WHERE ARE THEY?\" `0bulletin `%...");
  const ConfigPath& base = run.config[kWhereAreTheySlot].path;
  BulletinFiles files(run, base, "WHERE ARE THEY?");
  files.WriteHeader({
      .titleIndent = 18,
      .title = {"`%Legend of the Red Dragon - `#WHERE ARE THEY?",
                "Legend of the Red Dragon - WHERE ARE THEY?"},
      .columnHeads = {},
      .openingBlankLines = 1,
      .blankAfterByline = false,
  });
  const int recordsInUse = static_cast<int>(RecordsInUse(run.players));
  const std::optional<std::set<std::string>> folderNames = GameFolderNames(run);
  bool found = false;
  for (int i = 0; i < recordsInUse; ++i) {
    if (const std::optional<ColourText> row = WhereRow(run, i, folderNames)) {
      files.WriteRow(*row);
      found = true;
    }
    files.PauseStep();
  }
  if (!found) {
    files.WriteLines(" ", " ");
    files.WriteLines("  `!It seems that everyone's dead.`%", "  It seems that everyone's dead.");
  }
  files.Close();
}

}  // namespace veldrank
