// DEATH KNIGHT, MYSTICAL and THIEVING RANKINGS: one family, each member a row of
// data around one writer. A member orders the shared table by its guild's skill
// (stable, highest first) and leaves it so for every later bulletin; it lists the
// players with skill points and the guild's own members without them. THIEVING
// also sets the negative gold and bank of the players it lists to 0 in the table.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "bulletins/bulletins.h"
#include "bulletins/frame.h"
#include "bulletins/name_column.h"
#include "context/batch_context.h"
#include "context/config_table.h"
#include "gamedata/player_table.h"
#include "render/colour.h"
#include "render/console_writer.h"
#include "render/format.h"

namespace veldrank {
namespace {

// One kind of row of a member: the skill column and the pieces after it.
struct GuildRowStyle {
  int skillWidth;
  NumberDigits (*skillText)(std::int32_t);
  // DEATH KNIGHT and MYSTICAL: the detail number's colour and width, the name's colour.
  std::string_view detailColour;
  int detailWidth;
  std::string_view nameColour;
  // THIEVING: the colour of the total gold.
  std::string_view goldColour;
};

struct GuildMember {
  int slot;
  std::int8_t (PlayerRecord::*skill)() const;
  std::uint8_t guildClass;
  int openingBlankLines;
  int titleIndent;
  std::string_view ansiTitle;
  std::string_view plainTitle;
  // The column heads after "NAME" and 18 blanks.
  std::string_view ansiHeads;
  std::string_view plainHeads;
  std::string_view screenLine;
  // A player with skill points, and a member of the guild's class without them.
  GuildRowStyle skilledRow;
  GuildRowStyle memberRow;
  // The detail column after the skill; none in THIEVING, whose gold ends the row.
  std::int16_t (PlayerRecord::*detailNumber)() const;
  std::string_view (PlayerRecord::*detailName)() const;
  std::string_view ansiEmpty;
  std::string_view plainEmpty;
  std::string_view htmlTitle;
};

constexpr GuildMember kDeathKnight{
    .slot = kDeathKnightRankingsSlot,
    .skill = &PlayerRecord::knightSkill,
    .guildClass = 1,
    .openingBlankLines = 1,
    .titleIndent = 14,
    .ansiTitle = "`%Legend of the Red Dragon - `#DEATH KNIGHT RANKINGS",
    .plainTitle = "Legend of the Red Dragon - DEATH KNIGHT RANKINGS",
    .ansiHeads = "EXPERIENCE      SKILL   KILLS    WEAPON NAME",
    .plainHeads = "EXPERIENCE      SKILL   KILLS   WEAPON NAME",
    .screenLine = "    `0Writing `$\"DEATH KNIGHT RANKINGS\" `0bulletin `%...",
    .skilledRow = {8, NumberDigits::Plain, "`%", 8, "`%", ""},
    .memberRow = {8, NumberDigits::Plain, "`0", 8, "`@", ""},
    .detailNumber = &PlayerRecord::kills,
    .detailName = &PlayerRecord::weaponName,
    .ansiEmpty = "    `!The `0Death Knight's `!Guild has no members.`%",
    .plainEmpty = "    The Death Knight's Guild has no members.",
    .htmlTitle = "DEATH KNIGHT RANKINGS",
};

constexpr GuildMember kMystical{
    .slot = kMysticalRankingsSlot,
    .skill = &PlayerRecord::mysticSkill,
    .guildClass = 2,
    .openingBlankLines = 1,
    .titleIndent = 16,
    .ansiTitle = "`%Legend of the Red Dragon - `#MYSTICAL RANKINGS",
    .plainTitle = "Legend of the Red Dragon - MYSTICAL RANKINGS",
    .ansiHeads = "EXPERIENCE     SKILL   GEMS     ARMOUR NAME",
    .plainHeads = "EXPERIENCE     SKILL   GEMS     ARMOUR NAME",
    .screenLine = "    `0Writing `$\"MYSTICAL RANKINGS\" `0bulletin `%...",
    .skilledRow = {7, NumberDigits::Plain, "`%", 9, "`%", ""},
    .memberRow = {7, NumberDigits::Plain, "`0", 8, "`!", ""},
    .detailNumber = &PlayerRecord::gems,
    .detailName = &PlayerRecord::armourName,
    .ansiEmpty = "    `!The `0Mystical `!Guild has no members.`%",
    .plainEmpty = "    The Mystical Guild has no members.",
    .htmlTitle = "MYSTICAL RANKINGS",
};

constexpr GuildMember kThieving{
    .slot = kThievingRankingsSlot,
    .skill = &PlayerRecord::thiefSkill,
    .guildClass = 3,
    .openingBlankLines = 2,
    .titleIndent = 16,
    .ansiTitle = "`%Legend of the Red Dragon - `#THIEVES RANKINGS",
    .plainTitle = "Legend of the Red Dragon - THIEVING RANKINGS",
    .ansiHeads = "EXPERIENCE         SKILL   TOTAL GOLD",
    .plainHeads = "EXPERIENCE         SKILL   TOTAL GOLD",
    .screenLine = "    `0Writing `$\"THIEVING RANKINGS\" `0bulletin `%...",
    .skilledRow = {8, NumberDigits::Plain, "", 0, "", "`%"},
    .memberRow = {17, NumberDigits::Grouped, "", 0, "", "`$"},
    .detailNumber = nullptr,
    .detailName = nullptr,
    .ansiEmpty = "    `!The `#Thieves `!Guild has no members.`%",
    .plainEmpty = "    The Thieves Guild has no members.",
    .htmlTitle = "Thieves Rankings",
};

// Appends the total gold of record i after CheckGoldTotal, which zeroes a
// negative gold or bank in the table itself.
void AppendGoldPiece(PlayerTable& table, std::size_t i, std::string_view colour, ColourText* row) {
  if (CheckGoldTotal(table, static_cast<int>(i))) {
    *row += "`@      2+ Billion`%";
    return;
  }
  // Both amounts are 0 or more now and their sum fits: no overflow was found.
  const std::int32_t total = table.records[i].WrappedGoldTotal();
  *row += colour;
  AppendNumberColumn(NumberDigits::Grouped(total), 19, {}, "`%", row);
}

// The row of record i, written into *row.
void BuildGuildRow(const GuildMember& guild, bool skilled, PlayerTable& table, std::size_t i,
                   ColourText* row) {
  const GuildRowStyle& style = skilled ? guild.skilledRow : guild.memberRow;
  const PlayerRecord& record = table.records[i];
  row->clear();
  AppendNameAndNumber(table, i, NumberDigits::Grouped(record.experience()), skilled ? "`%" : "`2",
                      row);
  AppendRightAligned(style.skillText((record.*guild.skill)()), style.skillWidth, row);
  if (guild.detailNumber == nullptr) {
    AppendGoldPiece(table, i, style.goldColour, row);
    return;
  }
  *row += style.detailColour;
  AppendNumberColumn(NumberDigits::Grouped((record.*guild.detailNumber)()), style.detailWidth, {},
                     "   ", row);
  *row += style.nameColour;
  *row += (record.*guild.detailName)();
  *row += "`%";
}

void WriteGuildRankings(BatchContext& run, const GuildMember& guild) {
  const ConfigPath& base = run.config[guild.slot].path;
  BulletinFiles files(run, base, guild.htmlTitle);
  files.WriteHeader({
      .titleIndent = guild.titleIndent,
      .title = {std::string(guild.ansiTitle), std::string(guild.plainTitle)},
      .columnHeads = {NameColumnHeads(guild.ansiHeads, guild.plainHeads)},
      .openingBlankLines = guild.openingBlankLines,
  });
  PlayerTable& table = run.players;
  OrderByKey(table, [&guild](const PlayerRecord& record) {
    return std::int64_t{(record.*guild.skill)()};
  });
  WriteColourLine(run.console, guild.screenLine);

  bool anyRow = false;
  const std::size_t used = RecordsInUse(table);
  ColourText row;
  for (std::size_t i = 0; i < used; ++i) {
    const PlayerRecord& record = table.records[i];
    const bool skilled = (record.*guild.skill)() >= 1;
    if (skilled || record.playerClass() == guild.guildClass) {
      BuildGuildRow(guild, skilled, table, i, &row);
      files.WriteRow(row);
      anyRow = true;
    }
    // Once for every record, listed or not.
    files.PauseStep();
  }
  if (!anyRow) {
    files.WriteLines(" ", " ");
    files.WriteLines(guild.ansiEmpty, guild.plainEmpty);
  }
  files.Close();
}

}  // namespace

void WriteDeathKnightRankings(BatchContext& run) { WriteGuildRankings(run, kDeathKnight); }
void WriteMysticalRankings(BatchContext& run) { WriteGuildRankings(run, kMystical); }
void WriteThievingRankings(BatchContext& run) { WriteGuildRankings(run, kThieving); }

}  // namespace veldrank
