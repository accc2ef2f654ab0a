// The players of one run: PLAYER.DAT read once into memory, ordered by experience
// without the deleted players, and reordered in place by every ranking. Each
// display name moves with its record; nothing is ever written back to the game.
#ifndef VELDRANK_GAMEDATA_PLAYER_TABLE_H_
#define VELDRANK_GAMEDATA_PLAYER_TABLE_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "base/bounded_text.h"
#include "gamedata/player_record.h"

namespace veldrank {

class Clock;
class FileSystem;

inline constexpr int kPlayerTableSize = 151;

struct PlayerTable {
  /// The records read, at most kPlayerTableSize; after ordering the deleted ones
  /// lie behind lastIndex.
  std::vector<PlayerRecord> records;
  /// Parallel to records once BuildDisplayNames has run.
  std::vector<DisplayName> displayNames;
  /// The last record in use; -1 when there is none.
  std::int16_t lastIndex = -1;
};

struct PlayerFileRead {
  /// Whole records in the file.
  int recordsInFile;
  /// Records beyond the table's room that were not read.
  int recordsPassedOver;
};

/// Records 0 to lastIndex, never more than the table holds: the records every
/// bulletin goes through.
std::size_t RecordsInUse(const PlayerTable& table);

/// Reads PLAYER.DAT under its lock into *table, in file order: at most
/// kPlayerTableSize whole records, a trailing part record ignored. A deleted record
/// with a positive marriedTo gets 0. Returns the counts read and passed over.
/// Throws RunStop ("reading") when the file cannot be opened or read (the
/// table is then empty and the lock released), and the lock's errors.
PlayerFileRead ReadPlayerFile(FileSystem& fs, Clock& clock, std::string_view path,
                              PlayerTable* table);

/// Gives deleted records experience 0, orders the live ones by experience (highest
/// first, ties in their present order) ahead of the deleted ones, and moves
/// lastIndex in front of the deleted ones.
void OrderPlayerTable(PlayerTable& table);

/// Fills displayNames for records 0 to lastIndex: sex mark, class mark and name in
/// colour text, cut to 28 characters.
void BuildDisplayNames(PlayerTable& table);

/// Sets a negative gold or bank of record n to 0 in the table itself. Returns
/// true when gold + bank then exceeds the 32-bit signed range (a "2+ Billion"
/// total); false otherwise, and for a record number outside the table, which
/// changes nothing.
[[nodiscard]] bool CheckGoldTotal(PlayerTable& table, int n);

/// The sex and class marks that open a player's display name and a script row:
/// "  " for a man, "`#F " for a woman, then "`0D ", "`5M " or "`9T " by class.
ColourText PlayerMarks(const PlayerRecord& record);

/// Orders records 0 to lastIndex by the keys given for them in order (as many
/// keys as RecordsInUse), highest first, ties keeping their present order; each
/// display name moves with its record.
void OrderByKeys(PlayerTable& table, std::span<const std::int64_t> keys);

/// Orders records 0 to lastIndex by `key` (a function of a record giving a
/// number), highest first, ties keeping their present order; each display name
/// moves with its record.
template <typename Key>
void OrderByKey(PlayerTable& table, const Key& key) {
  std::vector<std::int64_t> keys(RecordsInUse(table));
  for (std::size_t n = 0; n < keys.size(); ++n) {
    keys[n] = key(table.records[n]);
  }
  OrderByKeys(table, keys);
}

}  // namespace veldrank

#endif  // VELDRANK_GAMEDATA_PLAYER_TABLE_H_
