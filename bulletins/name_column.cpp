#include "bulletins/name_column.h"

#include <algorithm>
#include <cstdint>

#include "gamedata/player_record.h"
#include "gamedata/player_table.h"
#include "render/colour.h"
#include "render/format.h"

namespace veldrank {

namespace {

constexpr int kNumberEnd = 35;

}  // namespace

namespace name_column_internal {

const GameName& MakePlainNameOf(PlayerTable& table, std::size_t i) {
  if (table.plainNames.empty()) {
    table.plainNames.AssignAlong(table.records, PlainName());
  } else if (table.plainNames.size() < table.records.size()) {
    table.plainNames.resize(table.records.size());
  }
  const PlayerRecord& record = table.records[i];
  PlainName& entry = table.plainNames[i];
  const std::uint8_t* const source = record.bytes.data() + kNameOffset;
  // Rare: the entry is only missing, or made for another name, the first time.
  if (!SameNameBytes(source, entry.source.data())) {
    std::copy(source, source + kNameBytes, entry.source.begin());
    entry.plain = RenderPlain(record.name());
  }
  return entry.plain;
}

}  // namespace name_column_internal

void AppendNameAndNumber(PlayerTable& table, std::size_t i, const NumberDigits& number,
                         std::string_view numberColour, ColourText* row) {
  const int nameLength = static_cast<int>(PlainNameOf(table, i).size());
  *row += table.displayNames[i];
  AppendNumberColumn(number, kNumberEnd - nameLength, numberColour, "`%", row);
}

}  // namespace veldrank
