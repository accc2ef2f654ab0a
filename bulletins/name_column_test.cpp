#include "bulletins/name_column.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gamedata/player_table.h"
#include "gamedata/test_record.h"
#include "render/format.h"

namespace veldrank {
namespace {

using testing::TestRecord;

PlayerTable TableOf(const std::vector<TestRecord>& records) {
  PlayerTable table;
  for (const TestRecord& r : records) table.records.push_back(r.Record());
  table.lastIndex = static_cast<std::int16_t>(static_cast<int>(records.size()) - 1);
  BuildDisplayNames(table);
  return table;
}

TEST(PlainNameTest, IsTheNameWithoutCodesAndFollowsItsRecord) {
  PlayerTable table = TableOf({
      TestRecord().Name("`%Ann").Gold(1),
      TestRecord().Name("Bob").Gold(3),
      TestRecord().Name("`!C`2~Xy").Gold(2),
      TestRecord().Name(""),
  });
  EXPECT_EQ(PlainNameOf(table, 0), "Ann");
  EXPECT_EQ(PlainNameOf(table, 1), "Bob");
  EXPECT_EQ(PlainNameOf(table, 2), "C");
  EXPECT_EQ(PlainNameOf(table, 3), "");

  // Kept beside the records, each plain name moves with its own.
  OrderByKey(table, [](const PlayerRecord& r) { return r.gold(); });
  EXPECT_EQ(PlainNameOf(table, 0), "Bob");
  EXPECT_EQ(PlainNameOf(table, 1), "C");
  EXPECT_EQ(PlainNameOf(table, 2), "Ann");

  // A record whose name changed gets its new plain name, also when the old
  // one is in a longer name's place.
  table.records[0] = TestRecord().Name("`5Bo").Record();
  EXPECT_EQ(PlainNameOf(table, 0), "Bo");
  table.records[2] = table.records[1];
  EXPECT_EQ(PlainNameOf(table, 2), "C");
}

TEST(PlainNameTest, TheNumberEndsThirtyFiveCharactersAfterThePlainName) {
  PlayerTable table =
      TableOf({TestRecord().Name("`%Ann"), TestRecord().Name("`%ABCDEFGHIJKLMNOPQR")});
  ColourText row;
  AppendNameAndNumber(table, 0, NumberDigits::Grouped(1234), "`2", &row);
  EXPECT_EQ(row.str(), "  `6`%Ann" + std::string(27, ' ') + "`21,234`%");
  row.clear();
  AppendNameAndNumber(table, 1, NumberDigits::Grouped(-2147483647 - 1), "`2", &row);
  EXPECT_EQ(row.str(), "  `6`%ABCDEFGHIJKLMNOPQR   `2-2,147,483,648`%");
}

}  // namespace
}  // namespace veldrank
