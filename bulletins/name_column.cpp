#include "bulletins/name_column.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "gamedata/player_record.h"
#include "gamedata/player_table.h"
#include "render/colour.h"
#include "render/format.h"

namespace veldrank {

namespace {

constexpr int kNumberEnd = 35;
// A colour code: the backquote and the colour's character.
constexpr std::size_t kColourLength = 2;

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
  const DisplayName& name = table.displayNames[i];
  // At most 34 blanks: the number has a digit at least.
  const int blanks = std::max(kNumberEnd - nameLength - number.size(), 0);
  if (numberColour.size() != kColourLength) {
    *row += name;
    AppendNumberColumn(number, kNumberEnd - nameLength, numberColour, "`%", row);
    return;
  }
  // The column in one go: the name's whole room, the blanks as a fixed fill,
  // the colour, the digits and the white, each then passed by its length.
  constexpr std::size_t kMostBlanks = 40;
  constexpr std::size_t kMost =
      DisplayName::kMaxLength + kMostBlanks + 2 * kColourLength + Text255::kShortCopy;
  row->AppendWritten<kMost>([&name, &number, numberColour, blanks](char* to) {
    std::memcpy(to, name.view().data(), DisplayName::kMaxLength);
    char* at = to + name.size();
    std::memset(at, ' ', kMostBlanks);
    at += blanks;
    std::memcpy(at, numberColour.data(), kColourLength);
    at = number.CopyTo(at + kColourLength);
    std::memcpy(at, "`%", kColourLength);
    return static_cast<std::size_t>(at + kColourLength - to);
  });
}

}  // namespace veldrank
