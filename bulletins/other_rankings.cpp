// ROMANTIC WARRIORS, SUPER WARRIORS and MONEY GRABBERS (rows of data around one
// writer) and THE DRAGON SLAYERS. Each orders the shared table by its own key
// (stable, highest first) after its header and leaves that order to every later
// bulletin; its progress line follows the ordering. The summed keys wrap as the
// game's 16-bit and 32-bit numbers do, computed on unsigned types.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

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

using RankingKey = std::int64_t (*)(const PlayerRecord&);

// A number column after the experience: blanks to right-align the number in
// `width`, `colourBefore`, the grouped number, `colourAfter`.
struct NumberColumn {
  NumberField field;
  int width;
  std::string_view colourBefore;
  std::string_view colourAfter;
};

// A ranking whose row is the name, the experience and number columns.
struct ColumnRanking {
  int slot;
  int titleIndent;
  HeaderLine title;
  // The column heads after "NAME" and 18 blanks.
  HeaderLine heads;
  RankingKey key;
  std::string_view progressLine;
  std::vector<NumberColumn> columns;
  std::string_view htmlTitle;
};

std::int64_t CharmKey(const PlayerRecord& record) { return record.charm(); }

// defense + strength as a 16-bit signed sum: above 32767 it wraps to a negative key.
std::int64_t StrengthKey(const PlayerRecord& record) {
  const auto sum = static_cast<std::uint16_t>(static_cast<std::uint16_t>(record.defense()) +
                                              static_cast<std::uint16_t>(record.strength()));
  return static_cast<std::int16_t>(sum);
}

// gold + bank as a 32-bit signed sum: above 2,147,483,647 it wraps to a negative key.
std::int64_t GoldKey(const PlayerRecord& record) { return record.WrappedGoldTotal(); }

std::int64_t WinsKey(const PlayerRecord& record) { return record.wins(); }

// The row of record i: the display name, the experience and the number columns,
// written into *row.
void BuildColumnRow(const ColumnRanking& ranking, PlayerTable& table, std::size_t i,
                    ColourText* row) {
  const PlayerRecord& record = table.records[i];
  row->clear();
  AppendNameAndNumber(table, i, NumberDigits::Grouped(record.experience()), "`%", row);
  for (const NumberColumn& column : ranking.columns) {
    AppendNumberColumn(NumberDigits::Grouped(record.ReadNumber(column.field)), column.width,
                       column.colourBefore, column.colourAfter, row);
  }
}

void WriteColumnRanking(BatchContext& run, const ColumnRanking& ranking) {
  const ConfigPath& base = run.config[ranking.slot].path;
  BulletinFiles files(run, base, ranking.htmlTitle);
  files.WriteHeader({
      .titleIndent = ranking.titleIndent,
      .title = ranking.title,
      .columnHeads = {NameColumnHeads(ranking.heads.ansi, ranking.heads.plain)},
  });
  OrderByKey(run.players, ranking.key);
  WriteColourLine(run.console, ranking.progressLine);
  const std::size_t used = RecordsInUse(run.players);
  ColourText row;
  for (std::size_t i = 0; i < used; ++i) {
    BuildColumnRow(ranking, run.players, i, &row);
    files.WriteRow(row);
    files.PauseStep();
  }
  files.Close();
}

// Appends a skill column of THE DRAGON SLAYERS: the points, then blanks to the
// next column, fewer as the number grows wider. Written in one go: the digits,
// the white and a fixed fill of blanks, each passed by its length.
void AppendSkillColumn(std::int8_t points, int blanksUpTo9, ColourText* row) {
  const int blanks = points >= 100 ? 5 : points >= 10 ? 6 : blanksUpTo9;
  const NumberDigits digits = NumberDigits::Plain(points);
  constexpr std::size_t kWhite = 2;
  constexpr std::size_t kMostBlanks = 8;
  row->AppendWritten<Text255::kShortCopy + kWhite + kMostBlanks>([&digits, blanks](char* to) {
    char* const at = digits.CopyTo(to);
    std::memcpy(at, "`%", kWhite);
    std::memset(at + kWhite, ' ', kMostBlanks);
    return static_cast<std::size_t>(at + kWhite + blanks - to);
  });
}

// The row of record i, written into *row.
void BuildDragonSlayerRow(PlayerTable& table, std::size_t i, ColourText* row) {
  const PlayerRecord& record = table.records[i];
  const NumberDigits wins = NumberDigits::Grouped(record.wins());
  row->clear();
  *row += table.displayNames[i];
  AppendSpaces(24 - static_cast<int>(PlainNameOf(table, i).size()) - wins.size(), row);
  *row += "`%";
  wins.AppendTo(row);
  *row += "`%";
  AppendSpaces(7, row);
  AppendSkillColumn(record.knightSkill(), 7, row);
  AppendSkillColumn(record.mysticSkill(), 7, row);
  AppendSkillColumn(record.thiefSkill(), 6, row);
  AppendMasteredFlags(record, row);
  *row += "`%";
}

}  // namespace

void WriteRomanticWarriors(BatchContext& run) {
  const ColumnRanking ranking{
      .slot = kRomanticWarriorsSlot,
      .titleIndent = 16,
      .title = {"`%Legend of the Red Dragon - `#ROMANTIC WARRIORS",
                "Legend of the Red Dragon - ROMANTIC WARRIORS"},
      .heads = {"EXPERIENCE     LEVEL   KIDS     LAYS   CHARM",
                "EXPERIENCE      LEVEL  KIDS    LAYS   CHARM"},
      .key = CharmKey,
      .progressLine = "    `0Writing `$\"ROMANTIC WARRIORS\" `0bulletin `%...",
      .columns = {{kLevelField, 5, "", "`%"},
                  {kKidsField, 11, "", "`%"},
                  {kLaysField, 7, "", ""},
                  {kCharmField, 8, "`%", "`%"}},
      .htmlTitle = "ROMANTIC WARRIORS",
  };
  WriteColumnRanking(run, ranking);
}

void WriteDragonSlayers(BatchContext& run) {
  const ConfigPath& base = run.config[kDragonSlayersSlot].path;
  BulletinFiles files(run, base, "THE DRAGON SLAYERS");
  files.WriteHeader({
      .titleIndent = 16,
      .title = {"`%Legend of the Red Dragon - `#THE DRAGON SLAYERS",
                "Legend of the Red Dragon - THE DRAGON SLAYERS"},
      .columnHeads = {NameColumnHeads("HEROIC   KNIGHT  MYSTIC  THIEF   SKILLS  ",
                                      "HEROIC   KNIGHT  MYSTIC  THIEF   SKILLS  "),
                      {"`$" + std::string(26, ' ') + "DEEDS    POINTS  POINTS  POINTS  MASTERED",
                       std::string(26, ' ') + "DEEDS    POINTS  POINTS  POINTS  MASTERED"}},
  });
  OrderByKey(run.players, WinsKey);
  WriteColourLine(run.console, "    `0Writing `$\"THE DRAGON SLAYERS\" `0bulletin `%...");
  bool found = false;
  const std::size_t used = RecordsInUse(run.players);
  ColourText row;
  for (std::size_t i = 0; i < used; ++i) {
    if (run.players.records[i].wins() > 0) {
      BuildDragonSlayerRow(run.players, i, &row);
      files.WriteRow(row);
      found = true;
    }
    // Once for every record, with a row or without.
    files.PauseStep();
  }
  if (!found) {
    files.WriteLines(" ", " ");
    files.WriteLines("    `!Sad times, these.  No one has made this list.`%",
                     "    Sad times, these.  No one has made this list.");
    files.WriteLines(" ", " ");
    files.WriteLines("    `!No warriors have managed to kill the `@Red Dragon `!yet. `%",
                     "     No warriors have managed to kill the Red Dragon yet.");
  }
  files.Close();
}

void WriteSuperWarriors(BatchContext& run) {
  const ColumnRanking ranking{
      .slot = kSuperWarriorsSlot,
      .titleIndent = 18,
      .title = {"`%Legend of the Red Dragon - `@SUPER WARRIORS",
                "Legend of the Red Dragon - SUPER WARRIORS"},
      .heads = {"EXPERIENCE     LEVEL    STRENGTH  DEFENSE",
                "EXPERIENCE     LEVEL    STRENGTH  DEFENSE"},
      .key = StrengthKey,
      .progressLine = "    `0Writing `$\"SUPER WARRIORS\" `0bulletin `%...",
      .columns = {{kLevelField, 6, "", "`%"},
                  {kStrengthField, 11, "", "`%"},
                  {kDefenseField, 10, "", "`%"}},
      .htmlTitle = "SUPER WARRIORS",
  };
  WriteColumnRanking(run, ranking);
}

void WriteMoneyGrabbers(BatchContext& run) {
  // No gold test here: negative amounts are shown as the table holds them.
  const ColumnRanking ranking{
      .slot = kMoneyGrabbersSlot,
      .titleIndent = 18,
      .title = {"`%Legend of the Red Dragon - `#MONEY GRABBERS",
                "Legend of the Red Dragon - MONEY GRABBERS"},
      .heads = {"EXPERIENCE       BANK GOLD        GOLD IN HAND",
                "EXPERIENCE       BANK GOLD        GOLD IN HAND"},
      .key = GoldKey,
      .progressLine = "    `0Writing `$\"MONEY GRABBERS\" `0bulletin `%...",
      .columns = {{kBankField, 17, "", "`%"}, {kGoldField, 17, "", "`6"}},
      .htmlTitle = "MONEY GRABBERS",
  };
  WriteColumnRanking(run, ranking);
}

}  // namespace veldrank
