#include "script/columns.h"

#include <array>
#include <cstddef>

#include "base/text.h"
#include "bulletins/mastered.h"
#include "gamedata/player_record.h"
#include "gamedata/player_table.h"
#include "render/colour.h"
#include "render/format.h"

namespace veldrank {
namespace {

std::optional<Text255> Cell(std::string_view text) { return Text255(text); }

template <NumberField kField>
std::optional<Text255> Grouped(const PlayerRecord& record, bool) {
  return GroupedNumber(record.ReadNumber(kField));
}

template <NumberField kField>
std::optional<Text255> Plain(const PlayerRecord& record, bool) {
  return NumberText(record.ReadNumber(kField));
}

template <std::size_t kOffset>
std::optional<Text255> Name(const PlayerRecord& record, bool) {
  return RenderPlain(record.ReadText(kOffset));
}

std::optional<Text255> TotalGold(const PlayerRecord& record, bool goldOverflow) {
  if (goldOverflow) return Cell("2+ Billion");
  return GroupedNumber(record.WrappedGoldTotal());
}

std::optional<Text255> ClassName(const PlayerRecord& record, bool) {
  switch (record.playerClass()) {
    case 1:
      return Cell("Knight");
    case 2:
      return Cell("Wizard");
    case 3:
      return Cell("Thief ");
    default:
      return std::nullopt;
  }
}

std::optional<Text255> Mastered(const PlayerRecord& record, bool) { return MasteredFlags(record); }

using enum CellForm;

// The columns in the order of the catalogue; the visible width of a header
// (text without colour code, plus its blanks) differs from its cell's width
// for a few of them, which then stand offset against their heads.
constexpr std::array<Column, 34> kColumnCatalogue = {{
    {"NAME", "NAME", 16, 20, kPadded, Name<kNameOffset>},
    {"EXPERIENCE", "EXPERIENCE", 5, 15, kPadded, Grouped<kExperienceField>},
    {"KILLS", "`0KILLS", 3, 8, kPadded, Grouped<kKillsField>},
    {"CHARM", "`#CHARM", 3, 8, kPadded, Grouped<kCharmField>},
    {"LEVEL", "`%LEVEL", 3, 8, kPadded, Plain<kLevelField>},
    {"GOLD", "`6GOLD IN HAND", 5, 17, kPadded, Grouped<kGoldField>},
    {"BANK", "`$GOLD IN BANK", 5, 17, kPadded, Grouped<kBankField>},
    {"ALLGOLD", "`$TOTAL GOLD", 5, 15, kPadded, TotalGold},
    {"KIDS", "`!KIDS", 3, 8, kPadded, Grouped<kKidsField>},
    {"LAYS", "`@LAYS", 3, 8, kPadded, Grouped<kLaysField>},
    {"WEAPON", "`@WEAPON", 15, 21, kPadded, Name<kWeaponNameOffset>},
    {"ARMOUR", "`!ARMOUR", 15, 21, kPadded, Name<kArmourNameOffset>},
    {"DEFENSE", "`9DEFENSE", 3, 9, kPadded, Grouped<kDefenseField>},
    {"DEFENCE", "`9DEFENSE", 3, 9, kPadded, Grouped<kDefenseField>},
    {"STRENGTH", "`@ATTACK", 3, 10, kPadded, Grouped<kStrengthField>},
    {"HITPOINTS", "`@HITPTS", 3, 9, kPadded, Grouped<kHitPointsField>},
    {"HITMAX", "`!HITMAX", 3, 9, kPadded, Grouped<kHitMaxField>},
    {"MASTERED", "MASTERED", 2, 10, kAsItStands, Mastered},
    {"GEMS", "`#GEMS", 4, 8, kPadded, Grouped<kGemsField>},
    {"WEAPNUM", "`#WEAP#", 3, 8, kPadded, Plain<kWeaponNumberField>},
    {"ARMORNUM", "`#ARM#", 3, 7, kPadded, Plain<kArmourNumberField>},
    {"FOREST", "`#FOREST", 3, 8, kPadded, Grouped<kForestFightsField>},
    {"HUMAN", "`#HUMAN", 4, 8, kPadded, Grouped<kHumanFightsField>},
    {"GENDER", "`#GENDER", 2, 8, kPadded,
     [](const PlayerRecord& r, bool) { return Cell(r.sex() == 5 ? "Female" : "Male"); }},
    {"STATUS", "`#STATUS", 2, 8, kPadded,
     [](const PlayerRecord& r, bool) { return Cell(r.dead() == 5 ? "Dead" : "Alive"); }},
    {"WINS", "`#GAMES", 3, 8, kPadded, Grouped<kWinsField>},
    {"HORSE", "`#HORSE", 3, 8, kPadded,
     [](const PlayerRecord& r, bool) { return Cell(r.horse() == 1 ? "Yes " : "No "); }},
    {"INN", "`#INN", 3, 6, kPadded,
     [](const PlayerRecord& r, bool) { return Cell(r.inInn() == 5 ? "Yes " : "No "); }},
    {"BARDSONG", "`#BARD", 3, 8, kPadded,
     [](const PlayerRecord& r, bool) { return Cell(r.heardBard() == 5 ? "Yes " : "No "); }},
    {"CLASS", "`#CLASS", 3, 8, kPadded, ClassName},
    {"LASTTIME", "`#LAST ON", 2, 9, kPadded, Plain<kLastTimeField>},
    {"ONLINE", "`#ONLINE", 2, 8, kPadded,
     [](const PlayerRecord& r, bool) { return Cell(r.online() != 0 ? "Yes" : "No "); }},
    {"SPIRITS", "`#SPIRITS", 2, 9, kPadded,
     [](const PlayerRecord& r, bool) { return Cell(r.spirits() != 0 ? "Yes" : "No "); }},
    {"WEIRD", "`#WEIRD", 2, 7, kPadded,
     [](const PlayerRecord& r, bool) { return Cell(r.weird() == 5 ? "Yes" : "No "); }},
}};

}  // namespace

const Column* FindColumn(std::string_view word) {
  for (const Column& column : kColumnCatalogue) {
    if (column.word == word) return &column;
  }
  return nullptr;
}

std::vector<std::string_view> ColumnWords(std::string_view columns) {
  std::vector<std::string_view> words;
  for (std::size_t comma = columns.find(','); comma != std::string_view::npos;
       comma = columns.find(',')) {
    words.push_back(columns.substr(0, comma));
    columns.remove_prefix(comma + 1);
  }
  return words;
}

ColourText ColumnHeaderLine(std::string_view columns) {
  ColourText line = "`2    ";
  for (const std::string_view word : ColumnWords(columns)) {
    if (const Column* column = FindColumn(word)) {
      line += column->header;
      line += Spaces(column->blanksAfterHeader);
    }
  }
  return TrimRight(line);
}

ColourText ScriptRow(PlayerTable& table, int n, std::string_view columns) {
  const PlayerRecord& record = table.records.at(static_cast<std::size_t>(n));
  ColourText row = PlayerMarks(record);
  row += "`2";
  const bool goldOverflow = CheckGoldTotal(table, n);
  for (const std::string_view word : ColumnWords(columns)) {
    const Column* column = FindColumn(word);
    if (column == nullptr) continue;
    const std::optional<Text255> value = column->value(record, goldOverflow);
    if (!value) continue;
    if (column->form == kPadded) {
      row += "`!";
      row += PadToWidth(*value, column->width, ' ');
    } else {
      row += *value;
    }
  }
  row = TrimRight(row);
  row += "`%";
  return row;
}

}  // namespace veldrank
