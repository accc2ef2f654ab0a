#include "gamedata/player_table.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <numeric>
#include <span>
#include <string>
#include <tuple>
#include <utility>

#include "gamedata/lock.h"
#include "platform/errors.h"
#include "platform/file_system.h"

namespace veldrank {

namespace {

// Puts entries 0 to order.size() - 1 of each vector into the order given: entry
// i receives the entry that was at order[i]; those behind stay. Each cycle of
// the order is walked once with one entry of each vector held aside, so that
// every entry is moved once; `order` is used up on the way (each place done is
// marked as its own).
template <typename... Entries>
void Rearrange(std::span<std::uint32_t> order, std::vector<Entries>&... vectors) {
  for (std::size_t start = 0; start < order.size(); ++start) {
    if (order[start] == start) continue;
    std::tuple<Entries...> held{std::move(vectors[start])...};
    std::size_t to = start;
    while (order[to] != start) {
      const std::size_t from = order[to];
      ((vectors[to] = std::move(vectors[from])), ...);
      order[to] = static_cast<std::uint32_t>(to);
      to = from;
    }
    std::apply([&](Entries&... entries) { ((vectors[to] = std::move(entries)), ...); }, held);
    order[to] = static_cast<std::uint32_t>(to);
  }
}

// The record numbers 0 to keys.size() - 1 by their keys, highest first, ties
// by number: the stable order, which any sort then gives.
void SortedOrder(std::span<const std::int64_t> keys, std::span<std::uint32_t> order) {
  if (keys.empty()) return;
  const auto [lowest, highest] = std::minmax_element(keys.begin(), keys.end());
  // Where the keys' spread leaves room, each is packed with its number into one
  // word that sorts in that order: the distance below the highest key, then
  // the number (a table of up to 65,536 records).
  constexpr unsigned kNumberBits = 16;
  const std::uint64_t spread =
      static_cast<std::uint64_t>(*highest) - static_cast<std::uint64_t>(*lowest);
  if (keys.size() <= (std::size_t{1} << kNumberBits) &&
      spread < (std::uint64_t{1} << (64 - kNumberBits))) {
    const PerRecord<std::uint64_t> packed(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
      const std::uint64_t below =
          static_cast<std::uint64_t>(*highest) - static_cast<std::uint64_t>(keys[i]);
      packed.values()[i] = below << kNumberBits | i;
    }
    std::sort(packed.values().begin(), packed.values().end());
    const std::uint64_t numberMask = (std::uint64_t{1} << kNumberBits) - 1;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      order[i] = static_cast<std::uint32_t>(packed.values()[i] & numberMask);
    }
    return;
  }
  std::iota(order.begin(), order.end(), 0u);
  std::stable_sort(order.begin(), order.end(),
                   [keys](std::uint32_t a, std::uint32_t b) { return keys[a] > keys[b]; });
}

}  // namespace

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
  table.displayNames.assign(table.records.size(), DisplayName());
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
  // The names move with their records; display names that were never built
  // stay unbuilt.
  const std::size_t count = table.records.size();
  if (table.plainNames.size() < count) table.plainNames.resize(count);
  if (table.displayNames.empty()) {
    Rearrange(order.values(), table.records, table.plainNames);
    return;
  }
  if (table.displayNames.size() < count) table.displayNames.resize(count);
  Rearrange(order.values(), table.records, table.displayNames, table.plainNames);
}

}  // namespace veldrank
