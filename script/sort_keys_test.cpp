#include "script/sort_keys.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "gamedata/test_record.h"

namespace veldrank {
namespace {

using testing::TestRecord;

struct SortKeyCase {
  const char* word;
  std::size_t offset;
  std::size_t width;
  std::int64_t stored;
  std::int32_t value;
};

class SortKeyTest : public ::testing::TestWithParam<SortKeyCase> {};

// Every byte of a stored value is non-zero, so a wrong offset or width shows.
TEST_P(SortKeyTest, WidensItsFieldBySignedness) {
  const SortKeyCase& c = GetParam();
  const SortKey* key = FindSortKey(c.word);
  ASSERT_NE(key, nullptr) << c.word;
  const PlayerRecord record = TestRecord().Number(c.offset, c.width, c.stored).Record();
  EXPECT_EQ(SortValue(*key, record), c.value) << c.word;
}

INSTANTIATE_TEST_SUITE_P(
    Catalogue, SortKeyTest,
    ::testing::Values(
        SortKeyCase{"EXPERIENCE", 158, 4, -123456789, -123456789},
        SortKeyCase{"GOLD", 109, 4, 0x11223344, 0x11223344}, SortKeyCase{"BANK", 113, 4, -5, -5},
        SortKeyCase{"LEVEL", 127, 2, -12345, -12345}, SortKeyCase{"KILLS", 227, 2, 0x1234, 0x1234},
        SortKeyCase{"CHARM", 121, 2, -257, -257}, SortKeyCase{"KIDS", 210, 2, 0x0A0B, 0x0A0B},
        SortKeyCase{"LAYS", 166, 2, -2, -2}, SortKeyCase{"DEFENSE", 117, 2, 0x7F7F, 0x7F7F},
        SortKeyCase{"DEFENCE", 117, 2, -3000, -3000},
        SortKeyCase{"STRENGTH", 119, 2, 0x3131, 0x3131},
        SortKeyCase{"HITPOINTS", 72, 2, -31000, -31000},
        SortKeyCase{"HITMAX", 78, 2, 0x2222, 0x2222}, SortKeyCase{"GEMS", 156, 2, -129, -129},
        SortKeyCase{"WEAPNUM", 80, 2, 0x0F0E, 0x0F0E},
        SortKeyCase{"ARMORNUM", 152, 2, 0x0D0C, 0x0D0C},
        SortKeyCase{"FOREST", 105, 2, -4097, -4097}, SortKeyCase{"HUMAN", 107, 2, 0x1111, 0x1111},
        SortKeyCase{"WINS", 212, 2, 0x0101, 0x0101}, SortKeyCase{"HORSE", 180, 2, -255, -255},
        SortKeyCase{"WEIRD", 229, 2, 0x0505, 0x0505},
        // The one-byte codes widen with their sign, the day without.
        SortKeyCase{"GENDER", 162, 1, 0xC8, -56}, SortKeyCase{"STATUS", 154, 1, 0x85, -123},
        SortKeyCase{"INN", 155, 1, 0x7F, 127}, SortKeyCase{"BARDSONG", 163, 1, 0xFF, -1},
        SortKeyCase{"CLASS", 179, 1, 0x81, -127}, SortKeyCase{"LASTTIME", 129, 2, 0xFFFE, 65534}));

TEST(SortValueTest, TotalGoldWrapsAboveTheSignedRange) {
  const SortKey* key = FindSortKey("ALLGOLD");
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(SortValue(*key, TestRecord().Gold(1500).Bank(-500).Record()), 1000);
  EXPECT_EQ(SortValue(*key, TestRecord().Gold(2000000000).Bank(2000000000).Record()), -294967296);
}

TEST(SortKeyLookupTest, FindsOnlyExactWordsOfTheCatalogue) {
  for (const char* word :
       {"NAME", "WEAPON", "ARMOUR", "MASTERED", "ONLINE", "SPIRITS", "strength", "STRENGTH ", ""}) {
    EXPECT_EQ(FindSortKey(word), nullptr) << '"' << word << '"';
  }
}

}  // namespace
}  // namespace veldrank
