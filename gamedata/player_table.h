// The players of one run: PLAYER.DAT read once into memory, ordered by experience
// without the deleted players, and reordered in place by every ranking. Each
// display name moves with its record; nothing is ever written back to the game.
#ifndef VELDRANK_GAMEDATA_PLAYER_TABLE_H_
#define VELDRANK_GAMEDATA_PLAYER_TABLE_H_

#include <algorithm>
#include <array>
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

/// A name's bytes in a record: its length byte and 20 characters.
inline constexpr std::size_t kNameBytes = 21;

/// A player's name as it shows without colour codes, made by the layer that
/// renders texts and kept beside its record so that it is made once a run.
/// `source` holds the record's name bytes it was made from: an entry whose
/// source differs from them is out of date. The empty entry is right for a
/// name of no characters whose bytes are all zero.
struct PlainName {
  std::array<std::uint8_t, kNameBytes> source{};
  GameName plain;
};

struct PlayerTable {
  /// The records read, at most kPlayerTableSize; after ordering the deleted ones
  /// lie behind lastIndex.
  std::vector<PlayerRecord> records;
  /// Parallel to records once BuildDisplayNames has run.
  std::vector<DisplayName> displayNames;
  /// Parallel to records once a bulletin has needed them (bulletins/name_column.h).
  std::vector<PlainName> plainNames;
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
[[nodiscard]] inline bool CheckGoldTotal(PlayerTable& table, int n) {
  if (n < 0 || static_cast<std::size_t>(n) >= table.records.size()) return false;
  PlayerRecord& record = table.records[static_cast<std::size_t>(n)];
  if (record.gold() < 0) record.setGold(0);
  if (record.bank() < 0) record.setBank(0);
  return record.WrappedGoldTotal() < 0;
}

/// The sex and class marks that open a player's display name and a script row:
/// "  " for a man, "`#F " for a woman, then "`0D ", "`5M " or "`9T " by class.
ColourText PlayerMarks(const PlayerRecord& record);

/// Appends PlayerMarks(record) to `text`.
void AppendPlayerMarks(const PlayerRecord& record, ColourText* text);

/// Orders records 0 to lastIndex by the keys given for them in order (as many
/// keys as RecordsInUse), highest first, ties keeping their present order; each
/// display name and plain name moves with its record.
void OrderByKeys(PlayerTable& table, std::span<const std::int64_t> keys);

/// Orders records 0 to lastIndex by `key` (a function of a record giving a
/// number), highest first, ties keeping their present order; each display name
/// and plain name moves with its record.
/// Room for one value per record in use, without the heap for the records
/// PLAYER.DAT can give; a larger table (made by hand) takes the heap.
template <typename T>
class PerRecord {
 public:
  explicit PerRecord(std::size_t count) : values_(local_.data(), std::min(count, local_.size())) {
    if (count > local_.size()) {
      larger_.resize(count);
      values_ = larger_;
    }
  }
  PerRecord(const PerRecord&) = delete;
  PerRecord& operator=(const PerRecord&) = delete;
  ~PerRecord() = default;

  std::span<T> values() const { return values_; }

 private:
  std::array<T, kPlayerTableSize> local_;
  std::vector<T> larger_;
  std::span<T> values_;
};

template <typename Key>
void OrderByKey(PlayerTable& table, const Key& key) {
  const PerRecord<std::int64_t> keys(RecordsInUse(table));
  for (std::size_t n = 0; n < keys.values().size(); ++n) {
    keys.values()[n] = key(table.records[n]);
  }
  OrderByKeys(table, keys.values());
}

}  // namespace veldrank

#endif  // VELDRANK_GAMEDATA_PLAYER_TABLE_H_
