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

// Every plain name length, colours of other lengths than a code's, numbers of
// one to fourteen characters, and rows with little room left: the column is
// the display name, the blanks, the colour, the digits and "`%", cut where the
// row's room ends.
TEST(PlainNameTest, TheNameColumnIsItsPiecesInTurnCutToTheRoom) {
  for (int length = 0; length <= 20; ++length) {
    const std::string plain(static_cast<std::size_t>(length), 'n');
    // A colour code where the record's 20 characters have room for it.
    const std::string name = (length <= 18 ? "`%" : "") + plain;
    PlayerTable table = TableOf({TestRecord().Name(name).Sex(5).PlayerClass(2)});
    for (const std::string_view colour : {"`2", "", "`%`2"}) {
      for (const std::int32_t value : {0, 12345, -2147483647 - 1}) {
        const NumberDigits number = NumberDigits::Grouped(value);
        for (const std::size_t before : {0u, 200u, 250u}) {
          SCOPED_TRACE(::testing::Message()
                       << length << " \"" << colour << "\" " << value << " after " << before);
          ColourText row(std::string(before, '.'));
          AppendNameAndNumber(table, 0, number, colour, &row);
          const int blanks = 35 - length - number.size();
          const std::string whole = std::string(before, '.') + table.displayNames[0].str() +
                                    std::string(blanks > 0 ? blanks : 0, ' ') +
                                    std::string(colour) + std::string(number.view()) + "`%";
          EXPECT_EQ(row.str(), whole.substr(0, ColourText::kMaxLength));
        }
      }
    }
  }
}

}  // namespace
}  // namespace veldrank
