#include "bulletins/name_column.h"

#include <algorithm>

#include "gamedata/player_record.h"
#include "gamedata/player_table.h"
#include "render/colour.h"
#include "render/format.h"

namespace veldrank {

namespace {

constexpr int kNumberEnd = 35;

}  // namespace

std::string_view PlainNameOf(PlayerTable& table, std::size_t i) {
  if (table.plainNames.size() < table.records.size()) {
    table.plainNames.resize(table.records.size());
  }
  const PlayerRecord& record = table.records[i];
  PlainName& entry = table.plainNames[i];
  const auto* const source = record.bytes.begin() + kNameOffset;
  if (!std::equal(source, source + kNameBytes, entry.source.begin())) {
    std::copy(source, source + kNameBytes, entry.source.begin());
    entry.plain = RenderPlain(record.name());
  }
  return entry.plain;
}

void AppendNameAndNumber(PlayerTable& table, std::size_t i, const NumberDigits& number,
                         std::string_view numberColour, ColourText* row) {
  const int nameLength = static_cast<int>(PlainNameOf(table, i).size());
  *row += table.displayNames[i];
  AppendSpaces(kNumberEnd - nameLength - number.size(), row);
  *row += numberColour;
  number.AppendTo(row);
  *row += "`%";
}

}  // namespace veldrank
