#include "bulletins/name_column.h"

#include "gamedata/player_table.h"
#include "render/colour.h"
#include "render/format.h"

namespace veldrank {

namespace {

constexpr int kNumberEnd = 35;

}  // namespace

ColourText NameAndNumber(const PlayerTable& table, std::size_t i, std::string_view number,
                         std::string_view numberColour) {
  const std::size_t nameLength = RenderPlain(table.records[i].name()).size();
  ColourText row = table.displayNames[i];
  row += Spaces(kNumberEnd - static_cast<int>(nameLength) - static_cast<int>(number.size()));
  row += numberColour;
  row += number;
  row += "`%";
  return row;
}

}  // namespace veldrank
