// The players of one run: PLAYER.DAT read once into memory, ordered by experience
// without the deleted players, and reordered by every ranking. A reordering moves
// no record and no name: it orders an index of where each one lies. Each display
// name goes with its record; nothing is ever written back to the game.
#ifndef VELDRANK_GAMEDATA_PLAYER_TABLE_H_
#define VELDRANK_GAMEDATA_PLAYER_TABLE_H_

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <numeric>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>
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

/// Entries that an ordering puts in a new order without moving them: each stays
/// in the slot it was put in, and an index of slots by position gives the n-th
/// entry in the present order. Read and written like a vector of the entries in
/// that order; copies are whole and independent.
template <typename T>
class OrderedEntries {
 public:
  /// Goes through the entries in the present order.
  template <typename Entry>
  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::remove_const_t<Entry>;
    using difference_type = std::ptrdiff_t;
    using pointer = Entry*;
    using reference = Entry&;

    Iterator() = default;
    Iterator(Entry* slots, const std::uint32_t* slot) : slots_(slots), slot_(slot) {}
    Entry& operator*() const { return slots_[*slot_]; }
    Entry* operator->() const { return &slots_[*slot_]; }
    Iterator& operator++() {
      ++slot_;
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++slot_;
      return before;
    }
    bool operator==(const Iterator& other) const { return slot_ == other.slot_; }

   private:
    Entry* slots_ = nullptr;
    const std::uint32_t* slot_ = nullptr;
  };

  std::size_t size() const { return slotAt_.size(); }
  bool empty() const { return slotAt_.empty(); }

  T& operator[](std::size_t n) { return slots_[slotAt_[n]]; }
  const T& operator[](std::size_t n) const { return slots_[slotAt_[n]]; }
  /// Throws std::out_of_range for a position outside, as a vector's at() does.
  T& at(std::size_t n) { return slots_[slotAt_.at(n)]; }
  const T& at(std::size_t n) const { return slots_[slotAt_.at(n)]; }
  T& back() { return (*this)[size() - 1]; }
  const T& back() const { return (*this)[size() - 1]; }

  Iterator<T> begin() { return {slots_.data(), slotAt_.data()}; }
  Iterator<T> end() { return {slots_.data(), slotAt_.data() + slotAt_.size()}; }
  Iterator<const T> begin() const { return {slots_.data(), slotAt_.data()}; }
  Iterator<const T> end() const { return {slots_.data(), slotAt_.data() + slotAt_.size()}; }

  void push_back(T entry) {
    slotAt_.push_back(static_cast<std::uint32_t>(slots_.size()));
    slots_.push_back(std::move(entry));
  }

  /// Entries added go behind, as default values; a shorter size keeps the first.
  void resize(std::size_t count) {
    if (count < size()) Settle();
    const std::size_t before = size();
    slots_.resize(count);
    slotAt_.resize(count);
    if (count > before) {
      std::iota(slotAt_.begin() + static_cast<std::ptrdiff_t>(before), slotAt_.end(),
                static_cast<std::uint32_t>(before));
    }
  }

  void assign(std::size_t count, const T& entry) {
    slots_.assign(count, entry);
    slotAt_.resize(count);
    std::iota(slotAt_.begin(), slotAt_.end(), std::uint32_t{0});
  }

  /// assign() of one entry for each of `other`'s, laid out in the slots other's
  /// lie in, so that a reordering of both shares one index (Reorder below).
  template <typename U>
  void AssignAlong(const OrderedEntries<U>& other, const T& entry) {
    slots_.assign(other.size(), entry);
    slotAt_ = other.slotAt_;
  }

  /// Puts the first order.size() entries into the order given: position i
  /// receives the entry that was at position order[i]; those behind stay.
  /// `order` holds each of 0 to order.size() - 1 once, at most size() of them.
  void Reorder(std::span<const std::uint32_t> order);

  /// Reorder(order) of these entries and of each of `followers` that is not
  /// empty (those have at least order.size() entries). A follower laid out in
  /// the same slots as these (AssignAlong) takes their new index whole
  /// instead of composing its own.
  template <typename... Followers>
  void Reorder(std::span<const std::uint32_t> order, OrderedEntries<Followers>&... followers);

 private:
  template <typename>
  friend class OrderedEntries;

  // Moves the entries into slots in their present order.
  void Settle() {
    std::vector<T> settled;
    settled.reserve(slots_.size());
    for (const std::uint32_t slot : slotAt_) settled.push_back(std::move(slots_[slot]));
    slots_ = std::move(settled);
    std::iota(slotAt_.begin(), slotAt_.end(), std::uint32_t{0});
  }

  std::vector<T> slots_;
  std::vector<std::uint32_t> slotAt_;
};

template <typename T>
void OrderedEntries<T>::Reorder(std::span<const std::uint32_t> order) {
  const PerRecord<std::uint32_t> slots(order.size());
  for (std::size_t n = 0; n < order.size(); ++n) slots.values()[n] = slotAt_[order[n]];
  std::copy(slots.values().begin(), slots.values().end(), slotAt_.begin());
}

template <typename T>
template <typename... Followers>
void OrderedEntries<T>::Reorder(std::span<const std::uint32_t> order,
                                OrderedEntries<Followers>&... followers) {
  const std::array<bool, sizeof...(Followers)> alongside{(followers.slotAt_ == slotAt_)...};
  Reorder(order);
  std::size_t n = 0;
  const auto follow = [this, order](auto& follower, bool along) {
    if (along) {
      follower.slotAt_ = slotAt_;
    } else if (!follower.empty()) {
      follower.Reorder(order);
    }
  };
  (follow(followers, alongside[n++]), ...);
}

struct PlayerTable {
  /// The records read, at most kPlayerTableSize, in the present order; after
  /// ordering the deleted ones lie behind lastIndex.
  OrderedEntries<PlayerRecord> records;
  /// Parallel to records once BuildDisplayNames has run.
  OrderedEntries<DisplayName> displayNames;
  /// Parallel to records once a bulletin has needed them (bulletins/name_column.h).
  OrderedEntries<PlainName> plainNames;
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

/// The positions 0 to keys.size() - 1 by their keys, highest first, ties by
/// position, into `order` (room for as many): order[i] is the position that
/// comes i-th.
void SortedOrder(std::span<const std::int64_t> keys, std::span<std::uint32_t> order);

/// Orders records 0 to lastIndex by the keys given for them in order (as many
/// keys as RecordsInUse), highest first, ties keeping their present order; each
/// display name and plain name goes with its record.
void OrderByKeys(PlayerTable& table, std::span<const std::int64_t> keys);

/// Orders records 0 to lastIndex by `key` (a function of a record giving a
/// number), highest first, ties keeping their present order; each display name
/// and plain name goes with its record.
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
