// The start of every ranking row: the player's display name, then a number
// (the experience) whose last character falls 35 characters after the start of
// the name. The full name counts, also where the display name was cut; a number
// too wide for the room left gets no blanks and pushes the row on.
#ifndef VELDRANK_BULLETINS_NAME_COLUMN_H_
#define VELDRANK_BULLETINS_NAME_COLUMN_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "base/bounded_text.h"
#include "gamedata/player_record.h"
#include "gamedata/player_table.h"

namespace veldrank {

class NumberDigits;

namespace name_column_internal {

/// Whether two names' bytes are the same, compared in three overlapping words.
inline bool SameNameBytes(const std::uint8_t* a, const std::uint8_t* b) {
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

/// PlainNameOf where the entry is missing or out of date: makes room for the
/// records' entries and makes record i's.
const GameName& MakePlainNameOf(PlayerTable& table, std::size_t i);

}  // namespace name_column_internal

/// RenderPlain of record i's name, made the first time it is asked for and kept
/// in table.plainNames beside the record, where it goes with it; made again
/// when the record's name is no longer the one it was made from. The look-up
/// of a kept name is inline, as every ranking row takes one.
inline const GameName& PlainNameOf(PlayerTable& table, std::size_t i) {
  if (table.plainNames.size() >= table.records.size()) {
    const PlainName& entry = table.plainNames[i];
    const std::uint8_t* const source = table.records[i].bytes.data() + kNameOffset;
    if (name_column_internal::SameNameBytes(source, entry.source.data())) return entry.plain;
  }
  return name_column_internal::MakePlainNameOf(table, i);
}

/// Appends display name i, the blanks, then `numberColour`, the number and "`%" (white).
void AppendNameAndNumber(PlayerTable& table, std::size_t i, const NumberDigits& number,
                         std::string_view numberColour, ColourText* row);

}  // namespace veldrank

#endif  // VELDRANK_BULLETINS_NAME_COLUMN_H_
