/*
 * Turns a list of column words, each ended by a comma, into a header line and player rows.
 * KnownColumns looks the words up in a constant catalogue, and ColumnHeaderLine and BuildScriptRow
 * walk the resulting pointers in the same order, so heads and cells correspond. BuildScriptRow
 * writes text and number cells in place at a fixed width, and lets a function append the others,
 * which it then pads or takes back. The in-place writers check no bounds when they run;
 * static_asserts over the catalogue do that at compile time.
 */
#include "script/columns.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/text.h"
#include "bulletins/mastered.h"
#include "bulletins/name_column.h"
#include "gamedata/player_record.h"
#include "gamedata/player_table.h"
#include "render/colour.h"
#include "render/format.h"

namespace veldrank {
namespace {

// Gives true so that a value function can end with it: true keeps the cell, false makes
// BuildScriptRow take it back.
bool Cell(std::string_view text, ColourText* row) {
  *row += text;
  return true;
}

// The player's name without its colour codes, made once a run.
std::string_view PlayerName(const CellSource& source) {
  return PlainNameOf(source.table, source.n).view();
}

// The offset is a template parameter so that each instance is a plain function that fits a
// Column's value pointer.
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

// Any class but 1 to 3 gives false, and BuildScriptRow then leaves out the whole cell, colour code
// and padding included, so the cells after it stand 8 characters further left in that row.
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

// Its column is kAsItStands, so BuildScriptRow adds neither "`!" nor padding: what
// AppendMasteredFlags appends is the entire cell.
bool Mastered(const CellSource& source, ColourText* row) {
  AppendMasteredFlags(source.record, row);
  return true;
}

using enum CellForm;
using enum CellValue;

// The catalogue's four kinds of entry: a number cell, grouped or not, one
// padded from a text, and one made by a function of its own.
constexpr Column GroupedColumn(std::string_view word, std::string_view header, int blanks,
                               std::uint8_t width, NumberField field) {
  return {word, header, blanks, width, kPadded, kGroupedNumber, field, nullptr, nullptr};
}
constexpr Column NumberColumn(std::string_view word, std::string_view header, int blanks,
                              std::uint8_t width, NumberField field) {
  return {word, header, blanks, width, kPadded, kNumber, field, nullptr, nullptr};
}
// The one kind whose form is looked at: BuildScriptRow has dealt with text and number cells before
// it asks for the form.
constexpr Column FunctionColumn(std::string_view word, std::string_view header, int blanks,
                                std::uint8_t width, CellForm form,
                                bool (*value)(const CellSource&, ColourText*)) {
  return {word, header, blanks, width, form, kFunction, {}, value, nullptr};
}
// The view must stay valid after the function returns, as AppendTextCell copies from it only then.
constexpr Column TextColumn(std::string_view word, std::string_view header, int blanks,
                            std::uint8_t width, std::string_view (*text)(const CellSource&)) {
  return {word, header, blanks, width, kPadded, kText, {}, nullptr, text};
}

// The columns in the order of the catalogue; the visible width of a header
// (text without colour code, plus its blanks) differs from its cell's width
// for a few of them, which then stand offset against their heads.
constexpr std::array<Column, 34> kColumnCatalogue = {{
    TextColumn("NAME", "NAME", 16, 20, PlayerName),
    GroupedColumn("EXPERIENCE", "EXPERIENCE", 5, 15, kExperienceField),
    GroupedColumn("KILLS", "`0KILLS", 3, 8, kKillsField),
    GroupedColumn("CHARM", "`#CHARM", 3, 8, kCharmField),
    NumberColumn("LEVEL", "`%LEVEL", 3, 8, kLevelField),
    GroupedColumn("GOLD", "`6GOLD IN HAND", 5, 17, kGoldField),
    GroupedColumn("BANK", "`$GOLD IN BANK", 5, 17, kBankField),
    FunctionColumn("ALLGOLD", "`$TOTAL GOLD", 5, 15, kPadded, TotalGold),
    GroupedColumn("KIDS", "`!KIDS", 3, 8, kKidsField),
    GroupedColumn("LAYS", "`@LAYS", 3, 8, kLaysField),
    FunctionColumn("WEAPON", "`@WEAPON", 15, 21, kPadded, Name<kWeaponNameOffset>),
    FunctionColumn("ARMOUR", "`!ARMOUR", 15, 21, kPadded, Name<kArmourNameOffset>),
    GroupedColumn("DEFENSE", "`9DEFENSE", 3, 9, kDefenseField),
    GroupedColumn("DEFENCE", "`9DEFENSE", 3, 9, kDefenseField),
    GroupedColumn("STRENGTH", "`@ATTACK", 3, 10, kStrengthField),
    GroupedColumn("HITPOINTS", "`@HITPTS", 3, 9, kHitPointsField),
    GroupedColumn("HITMAX", "`!HITMAX", 3, 9, kHitMaxField),
    FunctionColumn("MASTERED", "MASTERED", 2, 10, kAsItStands, Mastered),
    GroupedColumn("GEMS", "`#GEMS", 4, 8, kGemsField),
    NumberColumn("WEAPNUM", "`#WEAP#", 3, 8, kWeaponNumberField),
    NumberColumn("ARMORNUM", "`#ARM#", 3, 7, kArmourNumberField),
    GroupedColumn("FOREST", "`#FOREST", 3, 8, kForestFightsField),
    GroupedColumn("HUMAN", "`#HUMAN", 4, 8, kHumanFightsField),
    TextColumn("GENDER", "`#GENDER", 2, 8,
               [](const CellSource& s) -> std::string_view {
                 // Just the value 5 gives "Female"; any other, 0 and 1 included, gives "Male". The
                 // dead, inn, bard and weird cells test for 5 as well, but horse for 1, and online
                 // and spirits for anything except 0.
                 return s.record.sex() == 5 ? "Female" : "Male";
               }),
    TextColumn("STATUS", "`#STATUS", 2, 8,
               [](const CellSource& s) -> std::string_view {
                 return s.record.dead() == 5 ? "Dead" : "Alive";
               }),
    GroupedColumn("WINS", "`#GAMES", 3, 8, kWinsField),
    TextColumn("HORSE", "`#HORSE", 3, 8,
               [](const CellSource& s) -> std::string_view {
                 return s.record.horse() == 1 ? "Yes " : "No ";
               }),
    TextColumn("INN", "`#INN", 3, 6,
               [](const CellSource& s) -> std::string_view {
                 return s.record.inInn() == 5 ? "Yes " : "No ";
               }),
    TextColumn("BARDSONG", "`#BARD", 3, 8,
               [](const CellSource& s) -> std::string_view {
                 return s.record.heardBard() == 5 ? "Yes " : "No ";
               }),
    FunctionColumn("CLASS", "`#CLASS", 3, 8, kPadded, ClassName),
    NumberColumn("LASTTIME", "`#LAST ON", 2, 9, kLastTimeField),
    TextColumn("ONLINE", "`#ONLINE", 2, 8,
               [](const CellSource& s) -> std::string_view {
                 // Whether "Yes" carries a blank makes no difference to the row, since
                 // AppendTextCell fills the cell up to its width.
                 return s.record.online() != 0 ? "Yes" : "No ";
               }),
    TextColumn("SPIRITS", "`#SPIRITS", 2, 9,
               [](const CellSource& s) -> std::string_view {
                 return s.record.spirits() != 0 ? "Yes" : "No ";
               }),
    TextColumn("WEIRD", "`#WEIRD", 2, 7,
               [](const CellSource& s) -> std::string_view {
                 return s.record.weird() == 5 ? "Yes" : "No ";
               }),
}};

// Room for a number or text cell written in place: "`!" and blanks for the
// widest cell, over which the number's or the text's characters are written.
constexpr std::size_t kCellBlanks = 32;
// WriteAt is not told the column's width, so the longest number has to fit the blanks; the cut to
// the width comes afterwards.
static_assert(kCellBlanks >= NumberDigits::kLongest);

constexpr bool WrittenInPlace(const Column& column) { return column.from != kFunction; }

// A wider cell would make the writers return a length past the 34 characters they have filled. The
// widest one written in place is NAME with 20; WEAPON and ARMOUR have 21 but are function cells.
constexpr bool CellsInPlaceFit() {
  for (const Column& column : kColumnCatalogue) {
    if (WrittenInPlace(column) && column.width > kCellBlanks) return false;
  }
  return true;
}
static_assert(CellsInPlaceFit());

// Every number column's field is 2 or 4 bytes inside the record.
constexpr bool NumberFieldsAreWords() {
  for (const Column& column : kColumnCatalogue) {
    if (column.from != kNumber && column.from != kGroupedNumber) continue;
    // ReadField reads any width but 2 as 4 bytes and does not look at the record's end, so a field
    // that breaks either rule must stop the build here.
    if (!column.field.InsideRecord() || (column.field.width != 2 && column.field.width != 4)) {
      return false;
    }
  }
  return true;
}
static_assert(NumberFieldsAreWords());

// A number read from the record as ReadNumber reads it: the catalogue's
// fields are 2 or 4 bytes inside it, whose bytes are put together at once
// (which the compiler does as one load).
std::int32_t ReadField(const PlayerRecord& record, NumberField field) {
  const std::uint8_t* const at = record.bytes.data() + field.offset;
  // The low byte comes first: 0x34 0x12 is 0x1234. The sign matters for two bytes only, where 0xFF
  // 0xFF is -1 if signed and 65535 if not.
  if (field.width == 2) {
    const auto value = static_cast<std::uint16_t>(at[0] | at[1] << 8);
    return field.isSigned ? static_cast<std::int16_t>(value) : value;
  }
  // Put together unsigned, since a high byte of 0x80 or more would not fit a signed int when
  // shifted by 24. The field's isSigned is not asked: four bytes always give a signed number.
  return static_cast<std::int32_t>(std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 |
                                   std::uint32_t{at[2]} << 16 | std::uint32_t{at[3]} << 24);
}

// "`!" and the column's number cut or filled with blanks to the cell width,
// written into the row in place.
template <bool kGrouped>
void AppendNumberCell(std::int32_t number, std::uint8_t width, ColourText* row) {
  // All 34 characters are written whatever the width, and the returned count says how many belong
  // to the row. At width 8 that is 10: an ungrouped 42 becomes "`!42" and six blanks, while a
  // number of more than 8 characters loses its last ones.
  row->AppendWritten<2 + kCellBlanks>([number, width](char* to) {
    to[0] = '`';
    to[1] = '!';
    std::memset(to + 2, ' ', kCellBlanks);
    NumberDigits::WriteAt<kGrouped>(number, to + 2);
    return std::size_t{2} + width;
  });
}

// "`!" and the text cut or filled with blanks to the cell width, written into
// the row in place.
void AppendTextCell(std::string_view text, std::uint8_t width, ColourText* row) {
  row->AppendWritten<2 + kCellBlanks>([text, width](char* to) {
    to[0] = '`';
    to[1] = '!';
    std::memset(to + 2, ' ', kCellBlanks);
    // The length is at most the width, which CellsInPlaceFit holds to 32. "Female" at width 8
    // leaves two of the blanks set above.
    CopyUpTo32(to + 2, text.data(), text.size() < width ? text.size() : width);
    return std::size_t{2} + width;
  });
}

}  // namespace

// Compares exactly, letter case included, and gives nullptr for an unknown or empty word. The
// pointer stays valid for the whole run, as the catalogue is a constant.
const Column* FindColumn(std::string_view word) {
  for (const Column& column : kColumnCatalogue) {
    if (column.word == word) return &column;
  }
  return nullptr;
}

// A word counts only once a comma follows it: "NAME,LEVEL," gives both, "NAME,LEVEL" just NAME.
// Two commas in a row give an empty word. The views point into the caller's text, which must
// outlive them.
std::vector<std::string_view> ColumnWords(std::string_view columns) {
  std::vector<std::string_view> words;
  for (std::size_t comma = columns.find(','); comma != std::string_view::npos;
       comma = columns.find(',')) {
    words.push_back(columns.substr(0, comma));
    columns.remove_prefix(comma + 1);
  }
  return words;
}

// Unknown and empty words are skipped without notice; a word given twice gives its column twice.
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
  // The four blanks stand where a row has its player marks, ahead of the first cell.
  ColourText line = "`2    ";
  for (const Column* column : columns) {
    line += column->header;
    AppendSpaces(column->blanksAfterHeader, &line);
  }
  return TrimRight(line);
}

// Looks the column words up again at each call; for many rows, call KnownColumns once and pass its
// result to BuildScriptRow.
ColourText ScriptRow(PlayerTable& table, int n, std::string_view columns) {
  ColourText row;
  BuildScriptRow(table, n, KnownColumns(columns), &row);
  return row;
}

void BuildScriptRow(PlayerTable& table, int n, const std::vector<const Column*>& columns,
                    ColourText* row) {
  const std::size_t index = static_cast<std::size_t>(n);
  const PlayerRecord& record = table.records.at(index);
  // The caller's row is emptied and filled anew, so one ColourText can serve for row after row.
  row->clear();
  AppendPlayerMarks(record, row);
  *row += "`2";
  // The gold check is made once for each row, whether or not ALLGOLD is among the columns;
  // TotalGold reads its result from here.
  const CellSource source{table, index, record, CheckGoldTotal(table, n)};
  for (const Column* column : columns) {
    if (column->from == kText) {
      AppendTextCell(column->text(source), column->width, row);
      continue;
    }
    if (column->from != kFunction) {
      const std::int32_t number = ReadField(record, column->field);
      if (column->from == kGroupedNumber) {
        AppendNumberCell<true>(number, column->width, row);
      } else {
        AppendNumberCell<false>(number, column->width, row);
      }
      continue;
    }
    // Two marks are kept: cellStart, before the colour code, is where a refused cell is cut off,
    // so no stray "`!" remains; valueStart, after it, is where the width is counted from, so
    // "Knight" at width 8 gets two blanks.
    const std::size_t cellStart = row->size();
    if (column->form == kPadded) *row += "`!";
    const std::size_t valueStart = row->size();
    if (!column->value(source, row)) {
      row->truncate(cellStart);
      continue;
    }
    if (column->form == kPadded) PadFrom(valueStart, column->width, ' ', row);
  }
  // Must come before the closing "`%", behind which the last cell's padding would no longer be at
  // the row's end.
  row->truncate(LengthWithoutTrailingBlanks(*row));
  *row += "`%";
}

}  // namespace veldrank
