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

// Whether two names' bytes are the same, compared in three overlapping words.
bool SameNameBytes(const std::uint8_t* a, const std::uint8_t* b) {
  static_assert(kNameBytes > 16 && kNameBytes <= 24);
  constexpr std::size_t kLast = kNameBytes - 8;
  std::uint64_t a0, a1, a2, b0, b1, b2;
  std::memcpy(&a0, a, 8);
  std::memcpy(&a1, a + 8, 8);
  std::memcpy(&a2, a + kLast, 8);
  std::memcpy(&b0, b, 8);
  std::memcpy(&b1, b + 8, 8);
  std::memcpy(&b2, b + kLast, 8);
  return ((a0 ^ b0) | (a1 ^ b1) | (a2 ^ b2)) == 0;
}

// Makes the entry for the record's name, which is rare: apart from the look-up.
void MakePlainName(const PlayerRecord& record, PlainName* entry) {
  const std::uint8_t* const source = record.bytes.data() + kNameOffset;
  std::copy(source, source + kNameBytes, entry->source.begin());
  entry->plain = RenderPlain(record.name());
}

}  // namespace

const GameName& PlainNameOf(PlayerTable& table, std::size_t i) {
  if (table.plainNames.size() < table.records.size()) {
    table.plainNames.resize(table.records.size());
  }
  const std::uint8_t* const source = table.records[i].bytes.data() + kNameOffset;
  PlainName& entry = table.plainNames[i];
  if (!SameNameBytes(source, entry.source.data())) MakePlainName(table.records[i], &entry);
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
