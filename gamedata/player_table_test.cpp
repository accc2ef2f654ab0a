#include "gamedata/player_table.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <numeric>
#include <random>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "gamedata/test_record.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "testing/fake_clock.h"
#include "testing/faulty_file_system.h"
#include "testing/logging_file_system.h"
#include "testing/temp_dir.h"

namespace veldrank {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using testing::LoggingFileSystem;
using testing::TestRecord;

PlayerTable TableOf(const std::vector<TestRecord>& records) {
  PlayerTable table;
  for (const TestRecord& r : records) table.records.push_back(r.Record());
  table.lastIndex = static_cast<std::int16_t>(static_cast<int>(records.size()) - 1);
  return table;
}

std::vector<std::string> Names(const PlayerTable& table, int count) {
  std::vector<std::string> names;
  for (int n = 0; n < count; ++n) names.push_back(std::string(table.records[n].name()));
  return names;
}

// --- Ordering ---------------------------------------------------------------

TEST(OrderPlayerTableTest, LiveByExperienceThenDeletedBehindLastIndex) {
  PlayerTable table = TableOf({
      TestRecord().Name("Five").Experience(500).Marker(1),
      TestRecord().Name("X").Experience(700).Marker(2),
      TestRecord().Name("Zero").Experience(0).Marker(3),
      TestRecord().Name("Nine").Experience(900).Marker(4),
  });
  OrderPlayerTable(table);
  EXPECT_EQ(table.lastIndex, 2);
  EXPECT_THAT(Names(table, 4), ElementsAre("Nine", "Five", "Zero", "X"));
  EXPECT_EQ(table.records[3].experience(), 0);
  // Every byte goes with its record.
  EXPECT_EQ(table.records[0].bytes,
            TestRecord().Name("Nine").Experience(900).Marker(4).Record().bytes);
  EXPECT_EQ(table.records[3].bytes[233], 2);
}

TEST(OrderPlayerTableTest, TiesAndDeletedKeepFileOrder) {
  PlayerTable table = TableOf({
      TestRecord().Name("X").Marker(1),
      TestRecord().Name("A").Experience(-10),
      TestRecord().Name("B").Experience(50),
      TestRecord().Name("X").Marker(2),
      TestRecord().Name("C").Experience(50),
      TestRecord().Name("D").Experience(-10),
  });
  OrderPlayerTable(table);
  EXPECT_EQ(table.lastIndex, 3);
  EXPECT_THAT(Names(table, 6), ElementsAre("B", "C", "A", "D", "X", "X"));
  EXPECT_EQ(table.records[4].bytes[233], 1);
  EXPECT_EQ(table.records[5].bytes[233], 2);
}

TEST(OrderPlayerTableTest, EmptyAndAllDeletedTables) {
  PlayerTable empty;
  OrderPlayerTable(empty);
  EXPECT_EQ(empty.lastIndex, -1);

  PlayerTable deleted = TableOf({TestRecord().Name("X"), TestRecord().Name("X")});
  OrderPlayerTable(deleted);
  EXPECT_EQ(deleted.lastIndex, -1);
}

TEST(OrderByKeyTest, StableHighestFirstWithDisplayNamesAlongside) {
  PlayerTable table = TableOf({
      TestRecord().Name("A").Gold(10),
      TestRecord().Name("B").Gold(30),
      TestRecord().Name("C").Gold(10),
      TestRecord().Name("D").Gold(-2147483647 - 1),
      TestRecord().Name("E").Gold(30),
  });
  BuildDisplayNames(table);
  OrderByKey(table, [](const PlayerRecord& r) { return r.gold(); });
  EXPECT_THAT(Names(table, 5), ElementsAre("B", "E", "A", "C", "D"));
  for (int n = 0; n < 5; ++n) {
    EXPECT_EQ(table.displayNames[n].str(), "  `6" + std::string(table.records[n].name()));
  }
}

// A full table with many ties: enough records that an unstable sort would show.
TEST(OrderByKeyTest, TiesKeepTheirOrderInAFullTable) {
  std::vector<TestRecord> records;
  for (int n = 0; n < kPlayerTableSize; ++n) {
    records.push_back(TestRecord().Name(std::to_string(n)).Gold(n % 3).Experience(n));
  }
  PlayerTable table = TableOf(records);
  OrderByKey(table, [](const PlayerRecord& r) { return r.gold(); });
  for (int n = 1; n < kPlayerTableSize; ++n) {
    const PlayerRecord& before = table.records[n - 1];
    const PlayerRecord& after = table.records[n];
    ASSERT_GE(before.gold(), after.gold()) << n;
    if (before.gold() == after.gold()) {
      ASSERT_LT(before.experience(), after.experience()) << n;
    }
  }
}

TEST(OrderByKeyTest, OnlyRecordsUpToLastIndexMoveAndNothingOutsideIsRead) {
  PlayerTable table = TableOf({
      TestRecord().Name("A").Gold(1),
      TestRecord().Name("B").Gold(2),
      TestRecord().Name("C").Gold(3),
  });
  table.lastIndex = 1;
  OrderByKey(table, [](const PlayerRecord& r) { return r.gold(); });
  EXPECT_THAT(Names(table, 3), ElementsAre("B", "A", "C"));

  table.lastIndex = 150;  // more than the table holds
  OrderByKey(table, [](const PlayerRecord& r) { return r.gold(); });
  OrderPlayerTable(table);
  BuildDisplayNames(table);
  EXPECT_THAT(Names(table, 3), ElementsAre("C", "B", "A"));
  EXPECT_EQ(table.displayNames.size(), 3u);
}

// Keys whose spread leaves no room to pack them with their numbers: the same
// stable order, highest first.
TEST(OrderByKeysTest, KeysOfAnySpreadOrderStably) {
  PlayerTable table = TableOf({
      TestRecord().Name("A"),
      TestRecord().Name("B"),
      TestRecord().Name("C"),
      TestRecord().Name("D"),
      TestRecord().Name("E"),
  });
  const std::int64_t keys[] = {INT64_MIN, 7, INT64_MAX, 7, INT64_MIN};
  OrderByKeys(table, keys);
  EXPECT_THAT(Names(table, 5), ElementsAre("C", "B", "D", "A", "E"));
}

TEST(OrderByKeysTest, PlainNamesMoveWithTheirRecords) {
  PlayerTable table = TableOf({
      TestRecord().Name("A").Gold(1),
      TestRecord().Name("B").Gold(3),
      TestRecord().Name("C").Gold(2),
  });
  table.plainNames.resize(3);
  for (std::size_t n = 0; n < 3; ++n) table.plainNames[n].plain = table.records[n].name();
  OrderByKey(table, [](const PlayerRecord& r) { return r.gold(); });
  EXPECT_THAT(Names(table, 3), ElementsAre("B", "C", "A"));
  for (std::size_t n = 0; n < 3; ++n) EXPECT_EQ(table.plainNames[n].plain, table.records[n].name());
  // Display names that were never built stay unbuilt.
  EXPECT_TRUE(table.displayNames.empty());
}

// Distinct keys below 2 to the `bits` (at most 64), spread from the lowest key
// up, with many ties where the bits are few.
std::int64_t RandomKey(std::mt19937_64& random, unsigned bits) {
  const std::uint64_t distance = bits == 0 ? 0 : random() >> (64 - bits);
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(INT64_MIN) + distance);
}

// The order from a stable sort of the positions, highest key first: the meaning
// every faster sort must keep.
std::vector<std::uint32_t> StableSortedOrder(std::span<const std::int64_t> keys) {
  std::vector<std::uint32_t> order(keys.size());
  std::iota(order.begin(), order.end(), 0u);
  std::stable_sort(order.begin(), order.end(),
                   [keys](std::uint32_t a, std::uint32_t b) { return keys[a] > keys[b]; });
  return order;
}

// Spreads for one counting pass, for two, for the packed sort and beyond it,
// each at its edges, over tables from empty to larger than PLAYER.DAT can
// give; keys shifted up or down alike.
TEST(SortedOrderTest, SameAsAStableSortForEverySpreadAndSize) {
  std::mt19937_64 random(20261225);
  for (const unsigned bits : {0u, 1u, 3u, 8u, 9u, 16u, 17u, 31u, 48u, 49u, 64u}) {
    for (const std::size_t count : {0u, 1u, 2u, 7u, 151u, 400u}) {
      for (const std::int64_t offset : {std::int64_t{0}, std::int64_t{1} << 62}) {
        SCOPED_TRACE(::testing::Message() << bits << " bits, " << count << " keys, +" << offset);
        std::vector<std::int64_t> keys(count);
        for (std::int64_t& key : keys) {
          key = RandomKey(random, bits);
          if (bits < 63) key += offset;
        }
        std::vector<std::uint32_t> order(count + 1, 12345);
        SortedOrder(keys, order);
        EXPECT_THAT(std::span(order).first(count), ElementsAreArray(StableSortedOrder(keys)));
        EXPECT_EQ(order.back(), 12345u);  // room beyond the keys is left alone
      }
    }
  }
}

// Orderings one after another on the same table, with display names and plain
// names: after each, every position holds the record, display name and plain
// name a stable sort of the previous order gives, ties in the previous order.
TEST(OrderByKeysTest, RepeatedOrderingsMatchAStableSortOfThePreviousOrder) {
  std::mt19937_64 random(151);
  std::vector<TestRecord> records;
  for (int n = 0; n < kPlayerTableSize; ++n) {
    records.push_back(TestRecord().Name("P" + std::to_string(n)).Gold(n));
  }
  PlayerTable table = TableOf(records);
  BuildDisplayNames(table);
  table.plainNames.resize(table.records.size());
  for (std::size_t n = 0; n < table.records.size(); ++n) {
    table.plainNames[n].plain = table.records[n].name();
  }
  std::vector<int> model(kPlayerTableSize);  // record number by position
  std::iota(model.begin(), model.end(), 0);
  for (int round = 0; round < 60; ++round) {
    const unsigned bits = std::array{2u, 5u, 8u, 12u, 33u, 64u}[round % 6];
    std::vector<std::int64_t> keyOf(kPlayerTableSize);
    for (std::int64_t& key : keyOf) key = RandomKey(random, bits);
    std::vector<std::int64_t> keys;
    for (const PlayerRecord& record : table.records) keys.push_back(keyOf[record.gold()]);
    OrderByKeys(table, keys);
    std::stable_sort(model.begin(), model.end(),
                     [&keyOf](int a, int b) { return keyOf[a] > keyOf[b]; });
    SCOPED_TRACE(round);
    for (std::size_t n = 0; n < model.size(); ++n) {
      const std::string name = "P" + std::to_string(model[n]);
      ASSERT_EQ(table.records[n].gold(), model[n]) << n;
      ASSERT_EQ(table.displayNames[n].str(), "  `6" + name) << n;
      ASSERT_EQ(table.plainNames[n].plain, name) << n;
    }
  }
}

// The entries read in the present order through every way in, kept to a vector
// of the same entries under random reorderings, growth and cuts; a copy goes
// its own way.
TEST(OrderedEntriesTest, ReadsLikeAVectorInThePresentOrder) {
  std::mt19937 random(7);
  OrderedEntries<int> entries;
  std::vector<int> model;
  int next = 0;
  for (int step = 0; step < 400; ++step) {
    switch (random() % 5) {
      case 0:
        entries.push_back(next);
        model.push_back(next++);
        break;
      case 1: {
        const std::size_t size = random() % 40;
        entries.resize(size);
        model.resize(size);
        break;
      }
      default: {
        const std::size_t count = model.empty() ? 0 : random() % (model.size() + 1);
        std::vector<std::uint32_t> order(count);
        std::iota(order.begin(), order.end(), 0u);
        std::shuffle(order.begin(), order.end(), random);
        entries.Reorder(order);
        std::vector<int> moved(model);
        for (std::size_t n = 0; n < count; ++n) moved[n] = model[order[n]];
        model = moved;
        break;
      }
    }
    ASSERT_EQ(entries.size(), model.size());
    ASSERT_EQ(entries.empty(), model.empty());
    ASSERT_THAT(std::vector<int>(entries.begin(), entries.end()), ElementsAreArray(model));
    for (std::size_t n = 0; n < model.size(); ++n) ASSERT_EQ(entries[n], model[n]);
    if (!model.empty()) {
      ASSERT_EQ(entries.back(), model.back());
    }
  }
  EXPECT_THROW(static_cast<void>(entries.at(entries.size())), std::out_of_range);

  // Writes go to the entry at the position; a copy keeps its own entries.
  entries.assign(3, 5);
  const std::uint32_t reversed[] = {2, 1, 0};
  entries[0] = 1;
  entries.Reorder(reversed);
  OrderedEntries<int> copy = entries;
  copy.at(1) = 9;
  EXPECT_THAT(std::vector<int>(entries.begin(), entries.end()), ElementsAre(5, 5, 1));
  EXPECT_THAT(std::vector<int>(copy.begin(), copy.end()), ElementsAre(5, 9, 1));
}

// Followers reordered with their leader: one laid out along it (sharing its
// index), one laid out on its own after the leader had moved, and an empty one,
// over random reorderings and writes in between; each keeps going with the
// leader's entries, and the empty one stays empty.
TEST(OrderedEntriesTest, FollowersAlongOrNotGoWithTheirLeader) {
  std::mt19937 random(11);
  constexpr std::size_t kCount = 40;
  OrderedEntries<int> leader;
  for (int n = 0; n < static_cast<int>(kCount); ++n) leader.push_back(n);
  const std::vector<std::uint32_t> reversed = [] {
    std::vector<std::uint32_t> order(kCount);
    std::iota(order.rbegin(), order.rend(), 0u);
    return order;
  }();
  leader.Reorder(reversed);
  OrderedEntries<std::string> along;
  along.AssignAlong(leader, "");
  OrderedEntries<std::string> apart;
  apart.assign(kCount, "");
  for (std::size_t n = 0; n < kCount; ++n) {
    along[n] = "a" + std::to_string(leader[n]);
    apart[n] = "b" + std::to_string(leader[n]);
  }
  OrderedEntries<std::string> empty;
  for (int round = 0; round < 30; ++round) {
    const std::size_t count = random() % (kCount + 1);
    std::vector<std::uint32_t> order(count);
    std::iota(order.begin(), order.end(), 0u);
    std::shuffle(order.begin(), order.end(), random);
    leader.Reorder(order, along, apart, empty);
    // A write by position lands with the leader's entry at that position.
    const std::size_t written = random() % kCount;
    along[written] = "a" + std::to_string(leader[written]);
    SCOPED_TRACE(round);
    ASSERT_EQ(along.size(), kCount);
    ASSERT_EQ(apart.size(), kCount);
    for (std::size_t n = 0; n < kCount; ++n) {
      ASSERT_EQ(along[n], "a" + std::to_string(leader[n])) << n;
      ASSERT_EQ(apart[n], "b" + std::to_string(leader[n])) << n;
    }
    ASSERT_TRUE(empty.empty());
  }
}

// --- Display names ----------------------------------------------------------

TEST(BuildDisplayNamesTest, SexAndClassMarksBeforeTheName) {
  struct Case {
    std::uint8_t sex;
    std::uint8_t playerClass;
    const char* name;
    const char* displayName;
  } cases[] = {
      {5, 3, "Ann", "`#F `9T `6Ann"},
      {0, 0, "Bob", "  `6Bob"},
      {0, 1, "Cy", "  `0D `6Cy"},
      {5, 2, "Di", "`#F `5M `6Di"},
      {7, 4, "Ed", "`6Ed"},
      // 4 + 4 + 2 + 20 characters: the last two of the name are cut.
      {5, 1, "ABCDEFGHIJKLMNOPQRST", "`#F `0D `6ABCDEFGHIJKLMNOPQR"},
  };
  std::vector<TestRecord> records;
  for (const Case& c : cases)
    records.push_back(TestRecord().Name(c.name).Sex(c.sex).PlayerClass(c.playerClass));
  PlayerTable table = TableOf(records);
  BuildDisplayNames(table);
  ASSERT_EQ(table.displayNames.size(), std::size(cases));
  for (std::size_t n = 0; n < std::size(cases); ++n) {
    EXPECT_EQ(table.displayNames[n].str(), cases[n].displayName);
  }
  EXPECT_EQ(table.displayNames.back().size(), 28u);
}

// --- Gold -------------------------------------------------------------------

TEST(CheckGoldTotalTest, NegativeAmountsBecomeZeroAndOverflowIsFlagged) {
  struct Case {
    std::int32_t gold;
    std::int32_t bank;
    std::int32_t goldAfter;
    std::int32_t bankAfter;
    bool overflow;
  } cases[] = {
      {-5, 10, 0, 10, false},
      {10, -5, 10, 0, false},
      {2000000000, 200000000, 2000000000, 200000000, true},
      {2147483647, 0, 2147483647, 0, false},
      {2147483647, 1, 2147483647, 1, true},
      {2147483647, 2147483647, 2147483647, 2147483647, true},
      {-2147483647 - 1, -2147483647 - 1, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.gold) + " + " + std::to_string(c.bank));
    PlayerTable table =
        TableOf({TestRecord().Name("Other"), TestRecord().Gold(c.gold).Bank(c.bank)});
    const bool overflow = CheckGoldTotal(table, 1);
    EXPECT_EQ(table.records[1].gold(), c.goldAfter);
    EXPECT_EQ(table.records[1].bank(), c.bankAfter);
    EXPECT_EQ(overflow, c.overflow);
  }
}

TEST(CheckGoldTotalTest, RecordNumberOutsideTheTableChangesNothing) {
  PlayerTable table = TableOf({TestRecord().Gold(-1)});
  EXPECT_FALSE(CheckGoldTotal(table, 1));
  EXPECT_FALSE(CheckGoldTotal(table, -1));
  EXPECT_EQ(table.records[0].gold(), -1);
}

// --- Reading PLAYER.DAT -----------------------------------------------------

class ReadPlayerFileTest : public ::testing::Test {
 protected:
  void WriteFile(const std::string& contents) {
    int error = 0;
    std::unique_ptr<OutputFile> file = fs_->Replace(path_, {}, &error);
    ASSERT_NE(file, nullptr) << error;
    ASSERT_EQ(file->Write(contents), 0);
    ASSERT_EQ(file->Close(), 0);
  }
  static std::string Players(int count) {
    std::string bytes;
    for (int n = 0; n < count; ++n) {
      bytes += TestRecord().Name("P" + std::to_string(n)).Experience(n).bytes();
    }
    return bytes;
  }

  TempDir dir_;
  std::unique_ptr<FileSystem> fs_ = MakeHostFileSystem();
  FakeClock clock_;
  std::string path_ = dir_ / "PLAYER.DAT";
  PlayerTable table_;
};

TEST_F(ReadPlayerFileTest, WholeRecordsInFileOrder) {
  struct Case {
    std::size_t bytes;
    int records;
  } cases[] = {{0, 0}, {235, 0}, {236, 1}, {1000, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    WriteFile(Players(5).substr(0, c.bytes));
    const PlayerFileRead read = ReadPlayerFile(*fs_, clock_, path_, &table_);
    EXPECT_EQ(read.recordsInFile, c.records);
    EXPECT_EQ(read.recordsPassedOver, 0);
    EXPECT_EQ(table_.lastIndex, c.records - 1);
    ASSERT_EQ(table_.records.size(), static_cast<std::size_t>(c.records));
    for (int n = 0; n < c.records; ++n)
      EXPECT_EQ(table_.records[n].name(), "P" + std::to_string(n));
  }
}

TEST_F(ReadPlayerFileTest, BeyondTheTablesRoomRecordsArePassedOver) {
  WriteFile(Players(154) + "partial");
  const PlayerFileRead read = ReadPlayerFile(*fs_, clock_, path_, &table_);
  EXPECT_EQ(read.recordsInFile, 154);
  EXPECT_EQ(read.recordsPassedOver, 3);
  EXPECT_EQ(table_.lastIndex, 150);
  ASSERT_EQ(table_.records.size(), 151u);
  EXPECT_EQ(table_.records[150].name(), "P150");
}

TEST_F(ReadPlayerFileTest, DeletedPlayersAreNobodysSpouse) {
  WriteFile(
      TestRecord().Name("X").MarriedTo(3).bytes() + TestRecord().Name("X").MarriedTo(-1).bytes() +
      TestRecord().Name("Ann").MarriedTo(3).bytes() + TestRecord().Name("X").MarriedTo(0).bytes());
  ReadPlayerFile(*fs_, clock_, path_, &table_);
  EXPECT_EQ(table_.records[0].marriedTo(), 0);
  EXPECT_EQ(table_.records[1].marriedTo(), -1);
  EXPECT_EQ(table_.records[2].marriedTo(), 3);
  EXPECT_EQ(table_.records[3].marriedTo(), 0);
}

TEST_F(ReadPlayerFileTest, ReadUnderTheLockReleasedBeforeClosing) {
  WriteFile(Players(2));
  LoggingFileSystem logged(*fs_);
  ReadPlayerFile(logged, clock_, path_, &table_);
  EXPECT_THAT(logged.log, ElementsAre("create PLAYER.DAX", "open PLAYER.DAT", "remove PLAYER.DAX",
                                      "close PLAYER.DAT"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "PLAYER.DAX"));
}

TEST_F(ReadPlayerFileTest, FailureToOpenOrReadStopsTheRunWithTheLockReleased) {
  WriteFile(Players(2));
  FaultyFileSystem openFails(*fs_);
  openFails.FailOpenForReading(FaultyFileSystem::EndsWith("PLAYER.DAT"), EACCES);
  LoggingFileSystem readFails(*fs_);
  readFails.readError = EIO;
  struct Case {
    const char* what;
    FileSystem* fs;
    int error;
  } cases[] = {{"open", &openFails, EACCES}, {"read", &readFails, EIO}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    table_ = TableOf({TestRecord().Name("Old")});
    try {
      ReadPlayerFile(*c.fs, clock_, path_, &table_);
      FAIL() << "no error";
    } catch (const RunStop& e) {
      EXPECT_EQ(e.code(), c.error);
      EXPECT_THAT(e.line(), HasSubstr("reading " + fs_->HostPath(path_)));
    }
    EXPECT_FALSE(std::filesystem::exists(dir_ / "PLAYER.DAX"));
    EXPECT_TRUE(table_.records.empty());
    EXPECT_EQ(table_.lastIndex, -1);
  }
}

}  // namespace
}  // namespace veldrank
