#include "gamedata/player_table.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "gamedata/lock.h"
#include "platform/errors.h"
#include "platform/file_system.h"

namespace veldrank {

namespace {

/// Puts the entries of `entries` 0 to order.size() - 1 into the order given:
/// entry i receives the entry that was at order[i]. Those behind stay.
template <typename Entry>
void Rearrange(std::vector<Entry>& entries, const std::vector<std::size_t>& order) {
  std::vector<Entry> ordered;
  ordered.reserve(entries.size());
  for (const std::size_t from : order) ordered.push_back(std::move(entries[from]));
  for (std::size_t i = order.size(); i < entries.size(); ++i) {
    ordered.push_back(std::move(entries[i]));
  }
  entries.swap(ordered);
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
  // Live players by experience, every deleted one below them all; experience is a
  // 32-bit number, so the 64-bit key has room beneath it.
  constexpr std::int64_t kDeletedKey = std::int64_t{INT32_MIN} - 1;
  std::vector<std::int64_t> keys(used);
  int deleted = 0;
  for (std::size_t n = 0; n < used; ++n) {
    PlayerRecord& record = table.records[n];
    if (record.IsDeleted()) {
      record.setExperience(0);
      keys[n] = kDeletedKey;
      ++deleted;
    } else {
      keys[n] = record.experience();
    }
  }
  OrderByKeys(table, keys);
  table.lastIndex = static_cast<std::int16_t>(static_cast<int>(used) - 1 - deleted);
}

ColourText PlayerMarks(const PlayerRecord& record) {
  ColourText marks;
  switch (record.sex()) {
    case 0:
      marks += "  ";
      break;
    case 5:
      marks += "`#F ";
      break;
    default:
      break;
  }
  switch (record.playerClass()) {
    case 1:
      marks += "`0D ";
      break;
    case 2:
      marks += "`5M ";
      break;
    case 3:
      marks += "`9T ";
      break;
    default:
      break;
  }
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

bool CheckGoldTotal(PlayerTable& table, int n) {
  if (n < 0 || static_cast<std::size_t>(n) >= table.records.size()) return false;
  PlayerRecord& record = table.records[static_cast<std::size_t>(n)];
  if (record.gold() < 0) record.setGold(0);
  if (record.bank() < 0) record.setBank(0);
  return record.WrappedGoldTotal() < 0;
}

void OrderByKeys(PlayerTable& table, std::span<const std::int64_t> keys) {
  // A table already in the order (as after an ordering by the same key) stays.
  if (std::is_sorted(keys.begin(), keys.end(), std::greater<>())) return;
  // Each key beside its record's number: the sort then reads no other memory.
  // The number breaks ties, so that the one order an unstable sort can give is
  // the stable order.
  struct Keyed {
    std::int64_t key;
    std::size_t record;
  };
  std::vector<Keyed> keyed(keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) keyed[i] = {keys[i], i};
  std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
    return a.key != b.key ? a.key > b.key : a.record < b.record;
  });
  std::vector<std::size_t> order(keyed.size());
  for (std::size_t i = 0; i < keyed.size(); ++i) order[i] = keyed[i].record;
  Rearrange(table.records, order);
  if (table.displayNames.empty()) return;
  if (table.displayNames.size() < table.records.size()) {
    table.displayNames.resize(table.records.size());
  }
  Rearrange(table.displayNames, order);
}

}  // namespace veldrank
