#include "script/columns.h"

#include <array>
#include <cstddef>

#include "base/text.h"
#include "bulletins/mastered.h"
#include "bulletins/name_column.h"
#include "gamedata/player_record.h"
#include "gamedata/player_table.h"
#include "render/colour.h"
#include "render/format.h"

namespace veldrank {
namespace {

bool Cell(std::string_view text, ColourText* row) {
  *row += text;
  return true;
}

template <NumberField kField>
bool Grouped(const CellSource& source, ColourText* row) {
  AppendGroupedNumber(source.record.ReadNumber(kField), row);
  return true;
}

template <NumberField kField>
bool Plain(const CellSource& source, ColourText* row) {
  AppendNumberText(source.record.ReadNumber(kField), row);
  return true;
}

// The player's name without its colour codes, made once a run.
bool PlayerName(const CellSource& source, ColourText* row) {
  *row += PlainNameOf(source.table, source.n);
  return true;
}

template <std::size_t kOffset>
bool Name(const CellSource& source, ColourText* row) {
  AppendPlain(source.record.ReadText(kOffset), row);
  return true;
}

bool TotalGold(const CellSource& source, ColourText* row) {
  if (source.goldOverflow) return Cell("2+ Billion", row);
  AppendGroupedNumber(source.record.WrappedGoldTotal(), row);
  return true;
}

bool ClassName(const CellSource& source, ColourText* row) {
  switch (source.record.playerClass()) {
    case 1:
      return Cell("Knight", row);
    case 2:
      return Cell("Wizard", row);
    case 3:
      return Cell("Thief ", row);
    default:
      return false;
  }
}

bool Mastered(const CellSource& source, ColourText* row) {
  AppendMasteredFlags(source.record, row);
  return true;
}

using enum CellForm;

// The columns in the order of the catalogue; the visible width of a header
// (text without colour code, plus its blanks) differs from its cell's width
// for a few of them, which then stand offset against their heads.
constexpr std::array<Column, 34> kColumnCatalogue = {{
    {"NAME", "NAME", 16, 20, kPadded, PlayerName},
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
     [](const CellSource& s, ColourText* row) {
       return Cell(s.record.sex() == 5 ? "Female" : "Male", row);
     }},
    {"STATUS", "`#STATUS", 2, 8, kPadded,
     [](const CellSource& s, ColourText* row) {
       return Cell(s.record.dead() == 5 ? "Dead" : "Alive", row);
     }},
    {"WINS", "`#GAMES", 3, 8, kPadded, Grouped<kWinsField>},
    {"HORSE", "`#HORSE", 3, 8, kPadded,
     [](const CellSource& s, ColourText* row) {
       return Cell(s.record.horse() == 1 ? "Yes " : "No ", row);
     }},
    {"INN", "`#INN", 3, 6, kPadded,
     [](const CellSource& s, ColourText* row) {
       return Cell(s.record.inInn() == 5 ? "Yes " : "No ", row);
     }},
    {"BARDSONG", "`#BARD", 3, 8, kPadded,
     [](const CellSource& s, ColourText* row) {
       return Cell(s.record.heardBard() == 5 ? "Yes " : "No ", row);
     }},
    {"CLASS", "`#CLASS", 3, 8, kPadded, ClassName},
    {"LASTTIME", "`#LAST ON", 2, 9, kPadded, Plain<kLastTimeField>},
    {"ONLINE", "`#ONLINE", 2, 8, kPadded,
     [](const CellSource& s, ColourText* row) {
       return Cell(s.record.online() != 0 ? "Yes" : "No ", row);
     }},
    {"SPIRITS", "`#SPIRITS", 2, 9, kPadded,
     [](const CellSource& s, ColourText* row) {
       return Cell(s.record.spirits() != 0 ? "Yes" : "No ", row);
     }},
    {"WEIRD", "`#WEIRD", 2, 7, kPadded,
     [](const CellSource& s, ColourText* row) {
       return Cell(s.record.weird() == 5 ? "Yes" : "No ", row);
     }},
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

std::vector<const Column*> KnownColumns(std::string_view columns) {
  std::vector<const Column*> known;
  for (const std::string_view word : ColumnWords(columns)) {
    if (const Column* column = FindColumn(word)) known.push_back(column);
  }
  return known;
}

ColourText ColumnHeaderLine(std::string_view columns) {
  return ColumnHeaderLine(KnownColumns(columns));
}

ColourText ColumnHeaderLine(const std::vector<const Column*>& columns) {
  ColourText line = "`2    ";
  for (const Column* column : columns) {
    line += column->header;
    AppendSpaces(column->blanksAfterHeader, &line);
  }
  return TrimRight(line);
}

ColourText ScriptRow(PlayerTable& table, int n, std::string_view columns) {
  ColourText row;
  BuildScriptRow(table, n, KnownColumns(columns), &row);
  return row;
}

void BuildScriptRow(PlayerTable& table, int n, const std::vector<const Column*>& columns,
                    ColourText* row) {
  const std::size_t index = static_cast<std::size_t>(n);
  const PlayerRecord& record = table.records.at(index);
  row->clear();
  AppendPlayerMarks(record, row);
  *row += "`2";
  const CellSource source{table, index, record, CheckGoldTotal(table, n)};
  for (const Column* column : columns) {
    const std::size_t cellStart = row->size();
    if (column->form == kPadded) *row += "`!";
    const std::size_t valueStart = row->size();
    if (!column->value(source, row)) {
      row->truncate(cellStart);
      continue;
    }
    if (column->form == kPadded) PadFrom(valueStart, column->width, ' ', row);
  }
  row->truncate(LengthWithoutTrailingBlanks(*row));
  *row += "`%";
}

}  // namespace veldrank
