// WHERE ARE THEY?: where every living player is now, told by the player's note
// file out.N in the game directory (N the record number in file order, so the
// table must still be in file order) or else by the online and inn states.
// A note file is read only while its own lock file is held.
#include <algorithm>
#include <charconv>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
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

// The note file name of record i, as GameFolderNotes reads it back.
std::string NoteFileName(int i) { return "out." + std::to_string(i); }

// Which of records 0 to count - 1 have a note file in the game folder (its
// name in any case), read once before the rows: a player whose note file name
// is not there has none, which spares a case-blind search of the folder for
// each of them. nullopt when the folder cannot be listed: then every note
// file name is tested.
std::optional<std::vector<bool>> GameFolderNotes(BatchContext& run, int count) {
  std::vector<std::string> names;
  if (run.fs.ListNames(run.gameDirectory, &names) != 0) return std::nullopt;
  std::vector<bool> noted(static_cast<std::size_t>(count));
  // Only note file names matter; a folder may hold thousands of other files.
  // A number counts only in the form NoteFileName gives it: no sign, no
  // leading zero.
  constexpr std::string_view kStem = "out.";
  for (const std::string& name : names) {
    if (name.size() <= kStem.size() ||
        !EqualIgnoringAsciiCase(std::string_view(name).substr(0, kStem.size()), kStem)) {
      continue;
    }
    const char* const digits = name.data() + kStem.size();
    const char* const end = name.data() + name.size();
    if (*digits == '0' && end - digits > 1) continue;
    unsigned number = 0;
    const auto [stop, error] = std::from_chars(digits, end, number);
    if (error == std::errc() && stop == end && number < noted.size()) noted[number] = true;
  }
  return noted;
}

// The note of record i: its first line, with the "Other Place" words when
// nothing follows that line. nullopt when there is no note file, or when one
// found a moment ago cannot be read after all: that counts as no note.
std::optional<Text255> ReadNote(BatchContext& run, int i,
                                const std::optional<std::vector<bool>>& notes) {
  if (notes && !(*notes)[static_cast<std::size_t>(i)]) return std::nullopt;
  const std::string name = NoteFileName(i);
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
                                   const std::optional<std::vector<bool>>& notes) {
  const PlayerRecord& record = run.players.records[static_cast<std::size_t>(i)];
  if (record.IsDeleted() || record.dead() != 0) return std::nullopt;
  ColourText row = ColourText("  `6") + record.name() + " ";
  if (const std::optional<Text255> note = ReadNote(run, i, notes)) {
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
  const std::optional<std::vector<bool>> notes = GameFolderNotes(run, recordsInUse);
  bool found = false;
  for (int i = 0; i < recordsInUse; ++i) {
    if (const std::optional<ColourText> row = WhereRow(run, i, notes)) {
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
