#include "gamedata/player_table.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <numeric>
#include <span>
#include <string>
#include <utility>

#include "gamedata/lock.h"
#include "platform/errors.h"
#include "platform/file_system.h"

namespace veldrank {

std::size_t RecordsInUse(const PlayerTable& table) {
  if (table.lastIndex < 0) return 0;
  return std::min(static_cast<std::size_t>(table.lastIndex) + 1, table.records.size());
}

PlayerFileRead ReadPlayerFile(FileSystem& fs, Clock& clock, std::string_view path,
                              PlayerTable* table) {
  *table = PlayerTable();
  const OpenedRead read =
      ReadUnderLock(fs, clock, path, std::size_t{kPlayerTableSize} * kPlayerRecordSize);
  CheckFileOperation(read.error, "reading", fs, path);
  const std::int64_t recordsInFile =
      std::max<std::int64_t>(read.size, 0) / std::int64_t{kPlayerRecordSize};
  const std::string& contents = read.contents;

  // Whole records only, and none the file's size did not show.
  const std::size_t count =
      std::min(contents.size() / kPlayerRecordSize, static_cast<std::size_t>(recordsInFile));
  table->records.resize(count);
  for (std::size_t n = 0; n < count; ++n) {
    PlayerRecord& record = table->records[n];
    std::memcpy(record.bytes.data(), contents.data() + n * kPlayerRecordSize, kPlayerRecordSize);
    // A deleted player must not show up as anybody's spouse.
    if (record.IsDeleted() && record.marriedTo() > 0) record.setMarriedTo(0);
  }
  table->lastIndex = static_cast<std::int16_t>(static_cast<int>(count) - 1);
  const int passedOver =
      recordsInFile > kPlayerTableSize ? static_cast<int>(recordsInFile - kPlayerTableSize) : 0;
  return PlayerFileRead{static_cast<int>(recordsInFile), passedOver};
}

namespace {

// One counting pass beats std::sort on a full table's keys whose spread takes
// at most a byte (as levels and skills do), and two passes on those that take
// at most two bytes (as counts and small amounts do); for wider spreads the
// passes it would take, over more buckets each, cost as much as the packed
// sort's comparisons.
constexpr unsigned kMostCountedBits = 8;
constexpr unsigned kMostTwiceCountedBits = 2 * kMostCountedBits;

using Buckets = std::array<std::uint32_t, std::size_t{1} << kMostCountedBits>;

// Turns the counts of `starts` into where each bucket starts.
void CountsToStarts(std::span<std::uint32_t> starts) {
  std::uint32_t start = 0;
  for (std::uint32_t& bucket : starts) start += std::exchange(bucket, start);
}

// Positions 0 to below.size() - 1 by their distances (each below 2 to the
// `bits`), lowest first, ties by position: one stable counting pass, in which
// no comparison branches on a key.
void CountedOrder(std::span<const std::uint8_t> below, unsigned bits,
                  std::span<std::uint32_t> order) {
  Buckets counts{};
  const std::span<std::uint32_t> starts(counts.data(), std::size_t{1} << bits);
  for (const std::uint8_t distance : below) ++starts[distance];
  CountsToStarts(starts);
  for (std::size_t n = 0; n < below.size(); ++n) {
    order[starts[below[n]]++] = static_cast<std::uint32_t>(n);
  }
}

// CountedOrder for distances of 9 to 16 bits: a stable pass by the low half of
// their bits, then one by the high half over that order. Both passes' buckets
// are counted in one walk.
void TwiceCountedOrder(std::span<const std::uint16_t> below, unsigned bits,
                       std::span<std::uint32_t> order) {
  const unsigned lowBits = bits / 2;
  const std::uint32_t lowMask = (std::uint32_t{1} << lowBits) - 1;
  Buckets lowCounts{};
  Buckets highCounts{};
  const std::span<std::uint32_t> lowStarts(lowCounts.data(), std::size_t{1} << lowBits);
  const std::span<std::uint32_t> highStarts(highCounts.data(), std::size_t{1} << (bits - lowBits));
  for (const std::uint16_t distance : below) {
    ++lowStarts[distance & lowMask];
    ++highStarts[std::size_t{distance} >> lowBits];
  }
  CountsToStarts(lowStarts);
  CountsToStarts(highStarts);
  const PerRecord<std::uint32_t> byLow(below.size());
  for (std::size_t n = 0; n < below.size(); ++n) {
    byLow.values()[lowStarts[below[n] & lowMask]++] = static_cast<std::uint32_t>(n);
  }
  for (const std::uint32_t n : byLow.values())
    order[highStarts[std::size_t{below[n]} >> lowBits]++] = n;
}

// The distances of the keys below the highest, `top`, as a narrow type.
template <typename Distance>
void Distances(std::span<const std::int64_t> keys, std::uint64_t top, std::span<Distance> below) {
  for (std::size_t n = 0; n < keys.size(); ++n) {
    below[n] = static_cast<Distance>(top - static_cast<std::uint64_t>(keys[n]));
  }
}

// Positions by distance, lowest first, ties by position, through std::sort:
// each distance is packed with its position into one word that sorts in that
// order (distances below 2 to the 48, tables of up to 65,536 records).
constexpr unsigned kPositionBits = 16;

void PackedOrder(std::span<const std::int64_t> keys, std::uint64_t highest,
                 std::span<std::uint32_t> order) {
  const PerRecord<std::uint64_t> packed(keys.size());
  for (std::size_t n = 0; n < keys.size(); ++n) {
    const std::uint64_t below = highest - static_cast<std::uint64_t>(keys[n]);
    packed.values()[n] = below << kPositionBits | n;
  }
  std::sort(packed.values().begin(), packed.values().end());
  constexpr std::uint64_t kPositionMask = (std::uint64_t{1} << kPositionBits) - 1;
  for (std::size_t n = 0; n < keys.size(); ++n) {
    order[n] = static_cast<std::uint32_t>(packed.values()[n] & kPositionMask);
  }
}

}  // namespace

void SortedOrder(std::span<const std::int64_t> keys, std::span<std::uint32_t> order) {
  const std::size_t count = keys.size();
  order = order.first(count);
  if (count == 0) return;
  // Keys are sorted by their distance below the highest, lowest distance first.
  const auto [lowest, highest] = std::minmax_element(keys.begin(), keys.end());
  const std::uint64_t top = static_cast<std::uint64_t>(*highest);
  const std::uint64_t spread = top - static_cast<std::uint64_t>(*lowest);
  const auto bits = static_cast<unsigned>(std::bit_width(spread));
  if (bits <= kMostCountedBits) {
    const PerRecord<std::uint8_t> below(count);
    Distances(keys, top, below.values());
    CountedOrder(below.values(), bits, order);
  } else if (bits <= kMostTwiceCountedBits) {
    const PerRecord<std::uint16_t> below(count);
    Distances(keys, top, below.values());
    TwiceCountedOrder(below.values(), bits, order);
  } else if (count <= (std::size_t{1} << kPositionBits) && bits <= 64 - kPositionBits) {
    PackedOrder(keys, top, order);
  } else {
    std::iota(order.begin(), order.end(), std::uint32_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [keys](std::uint32_t a, std::uint32_t b) { return keys[a] > keys[b]; });
  }
}

void OrderPlayerTable(PlayerTable& table) {
  const std::size_t used = RecordsInUse(table);
  int deleted = 0;
  for (std::size_t n = 0; n < used; ++n) {
    PlayerRecord& record = table.records[n];
    if (record.IsDeleted()) {
      record.setExperience(0);
      ++deleted;
    }
  }
  // Live players by experience, every deleted one below them all; experience is a
  // 32-bit number, so the 64-bit key has room beneath it.
  constexpr std::int64_t kDeletedKey = std::int64_t{INT32_MIN} - 1;
  OrderByKey(table, [](const PlayerRecord& record) {
    return record.IsDeleted() ? kDeletedKey : std::int64_t{record.experience()};
  });
  table.lastIndex = static_cast<std::int16_t>(static_cast<int>(used) - 1 - deleted);
}

void AppendPlayerMarks(const PlayerRecord& record, ColourText* text) {
  switch (record.sex()) {
    case 0:
      *text += "  ";
      break;
    case 5:
      *text += "`#F ";
      break;
    default:
      break;
  }
  switch (record.playerClass()) {
    case 1:
      *text += "`0D ";
      break;
    case 2:
      *text += "`5M ";
      break;
    case 3:
      *text += "`9T ";
      break;
    default:
      break;
  }
}

ColourText PlayerMarks(const PlayerRecord& record) {
  ColourText marks;
  AppendPlayerMarks(record, &marks);
  return marks;
}

void BuildDisplayNames(PlayerTable& table) {
  const std::size_t used = RecordsInUse(table);
  table.displayNames.AssignAlong(table.records, DisplayName());
  for (std::size_t n = 0; n < used; ++n) {
    const PlayerRecord& record = table.records[n];
    DisplayName name = PlayerMarks(record);
    name += "`6";
    name += record.name();
    table.displayNames[n] = name;
  }
}

void OrderByKeys(PlayerTable& table, std::span<const std::int64_t> keys) {
  // A table already in the order (as after an ordering by the same key) stays.
  if (std::is_sorted(keys.begin(), keys.end(), std::greater<>())) return;
  const PerRecord<std::uint32_t> order(keys.size());
  SortedOrder(keys, order.values());
  // The names go with their records; names that were never made stay unmade.
  const std::size_t count = table.records.size();
  const auto makeRoom = [count](auto& names) {
    if (!names.empty() && names.size() < count) names.resize(count);
  };
  makeRoom(table.displayNames);
  makeRoom(table.plainNames);
  table.records.Reorder(order.values(), table.displayNames, table.plainNames);
}

}  // namespace veldrank
