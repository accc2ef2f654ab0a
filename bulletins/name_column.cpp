#include "bulletins/name_column.h"

#include "gamedata/player_table.h"
#include "render/colour.h"
#include "render/format.h"

namespace veldrank {

namespace {

constexpr int kNumberEnd = 35;

}  // namespace

void AppendNameAndNumber(const PlayerTable& table, std::size_t i, std::string_view number,
                         std::string_view numberColour, ColourText* row) {
  const std::size_t nameLength = PlainLength(table.records[i].name());
  *row += table.displayNames[i];
  AppendSpaces(kNumberEnd - static_cast<int>(nameLength) - static_cast<int>(number.size()), row);
  *row += numberColour;
  *row += number;
  *row += "`%";
}

}  // namespace veldrank
