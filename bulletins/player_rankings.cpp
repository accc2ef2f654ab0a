// PLAYER RANKINGS: every player in the order of experience that the table has
// after reading, with level, mastered skills, status and means of travel.
#include <string>

#include "bulletins/bulletins.h"
#include "bulletins/frame.h"
#include "bulletins/mastered.h"
#include "bulletins/name_column.h"
#include "context/batch_context.h"
#include "context/config_table.h"
#include "gamedata/player_table.h"
#include "render/colour.h"
#include "render/console_writer.h"
#include "render/format.h"

namespace veldrank {
namespace {

// The row of record n, written into *row.
void BuildPlayerRankingsRow(PlayerTable& table, std::size_t n, ColourText* row) {
  const PlayerRecord& record = table.records[n];
  row->clear();
  AppendNameAndNumber(table, n, NumberDigits::Grouped(record.experience()), "`%", row);
  AppendRightAligned(NumberDigits::Grouped(record.level()), 7, row);
  AppendSpaces(4, row);
  AppendMasteredFlags(record, row);
  switch (record.dead()) {
    case 0:
      *row += "`%Alive";
      break;
    case 5:
      *row += "`@Dead ";
      break;
    default:
      break;
  }
  AppendSpaces(4, row);
  switch (record.horse()) {
    case 0:
      *row += "`%On Foot";
      break;
    case 1:
      *row += "`0Horse  ";
      break;
    default:
      break;
  }
  *row += "`%";
}

}  // namespace

void WritePlayerRankings(BatchContext& run) {
  WriteColourLine(run.console, "    `0Writing `$\"PLAYER RANKINGS\" `0bulletin `%...");
  const ConfigPath& base = run.config[kPlayerRankingsSlot].path;
  BulletinFiles files(run, base, "PLAYER RANKINGS");
  files.WriteHeader({
      .titleIndent = 17,
      .title = {"`%Legend of the Red Dragon - `#WARRIORS RANKINGS",
                "Legend of the Red Dragon - WARRIORS RANKINGS"},
      .columnHeads = {NameColumnHeads("EXPERIENCE      LEVEL   MASTERED  STATUS  TRAVEL",
                                      "EXPERIENCE      LEVEL   MASTERED  STATUS   TRAVEL")},
  });
  PlayerTable& table = run.players;
  ColourText row;
  for (std::size_t n = 0; n < RecordsInUse(table); ++n) {
    BuildPlayerRankingsRow(table, n, &row);
    files.WriteRow(row);
    files.PauseStep();
  }
  files.Close();
}

}  // namespace veldrank
