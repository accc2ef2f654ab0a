// The column words of a script bulletin, each taken before a comma in order: a
// known word adds a header text and blanks to the header line and a cell to each
// row, an unknown one nothing. Both lines are cut at 255 characters, then trimmed.
#ifndef VELDRANK_SCRIPT_COLUMNS_H_
#define VELDRANK_SCRIPT_COLUMNS_H_

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "base/bounded_text.h"
#include "gamedata/player_record.h"

namespace veldrank {

struct PlayerTable;

/// How a column's value goes into the row.
enum class CellForm {
  /// "`!", then the value cut or filled with blanks to the cell width.
  kPadded,
  /// The value as it stands (the mastered-skill letters carry their own colours).
  kAsItStands,
};

/// What a cell is made from: the record, its place in the table (whose plain
/// names are kept beside the records) and whether its gold total passes the
/// signed 32-bit range.
struct CellSource {
  PlayerTable& table;
  std::size_t n;
  const PlayerRecord& record;
  bool goldOverflow;
};

/// Where a cell's value comes from.
enum class CellValue : std::uint8_t {
  /// The record's `field`, as NumberDigits::Plain writes it.
  kNumber,
  /// The record's `field`, as NumberDigits::Grouped writes it.
  kGroupedNumber,
  /// The column's `text` function: a text the cell is padded from, written
  /// into the row in place.
  kText,
  /// The column's `value` function.
  kFunction,
};

struct Column {
  std::string_view word;
  std::string_view header;
  int blanksAfterHeader;
  std::uint8_t width;
  CellForm form;
  CellValue from;
  NumberField field;
  /// Appends the cell's value to `row`; false, with nothing appended, when the
  /// column adds nothing to this row.
  bool (*value)(const CellSource& source, ColourText* row);
  /// The cell's text before it is padded, of kText columns (which are kPadded):
  /// a literal or a name the table keeps, at most the cell's width long or cut.
  std::string_view (*text)(const CellSource& source);
};

/// The entry whose word equals `word` exactly; nullptr when there is none.
const Column* FindColumn(std::string_view word);

/// The words of a column list: each text before a comma, in order, empty ones
/// included; what follows the last comma is no word.
std::vector<std::string_view> ColumnWords(std::string_view columns);

/// The known columns of a column list, in the order of its words.
std::vector<const Column*> KnownColumns(std::string_view columns);

/// "`2", four blanks, then each known column's header text and blanks, trimmed.
ColourText ColumnHeaderLine(std::string_view columns);

/// ColumnHeaderLine for the columns of KnownColumns.
ColourText ColumnHeaderLine(const std::vector<const Column*>& columns);

/// The row of record `n`: sex and class marks, "`2", one cell per known column,
/// trimmed, then "`%". First clears a negative gold or bank of the record in the
/// table (CheckGoldTotal), which the gold cells then show.
ColourText ScriptRow(PlayerTable& table, int n, std::string_view columns);

/// ScriptRow for the columns of KnownColumns, written into *row.
void BuildScriptRow(PlayerTable& table, int n, const std::vector<const Column*>& columns,
                    ColourText* row);

}  // namespace veldrank

#endif  // VELDRANK_SCRIPT_COLUMNS_H_
