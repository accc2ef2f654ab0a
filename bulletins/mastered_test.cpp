#include "bulletins/mastered.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "gamedata/player_record.h"
#include "testing/game_builder.h"

namespace veldrank {
namespace {

TEST(MasteredFlagsTest, ColourCodesThenSixLettersThenFourBlanks) {
  const struct Case {
    int knight, mystic, thief;
    const char* codes;
    const char* letters;
  } cases[] = {
      {45, 0, 25, "`%`@", "D     "},  // D in light red: the last code wins
      {40, 40, 40, "`%`%`%", "D M T "}, {40, 40, 0, "`%`%", "D M   "},
      {40, 0, 40, "`%`%", "D   T "},    {0, 40, 40, "`%`%", "  M T "},
      {40, 0, 0, "`%", "D     "},       {0, 40, 0, "`%", "  M   "},
      {0, 0, 45, "`%", "    T "},       {0, 0, 0, "", "none  "},
      {19, 20, 39, "`$`@", "none  "},  // shown in colour, none mastered
      {20, 0, 0, "`0", "none  "},       {-128, 127, -1, "`%", "  M   "},
      {110, -3, 5, "`%", "D     "},
  };
  for (const Case& c : cases) {
    PlayerSpec spec;
    spec.knightSkill = static_cast<std::int8_t>(c.knight);
    spec.mysticSkill = static_cast<std::int8_t>(c.mystic);
    spec.thiefSkill = static_cast<std::int8_t>(c.thief);
    PlayerRecord record;
    std::memcpy(record.bytes.data(), EncodePlayerRecord(spec).data(), record.bytes.size());
    EXPECT_EQ(MasteredFlags(record), std::string(c.codes) + c.letters + "    ")
        << c.knight << " " << c.mystic << " " << c.thief;
  }
}

// Appended behind a row with little room left, the flags are cut where the
// row ends, as the whole text would be.
TEST(MasteredFlagsTest, AppendedFlagsAreCutWhereTheRowEnds) {
  PlayerSpec spec;
  spec.knightSkill = 40;
  spec.mysticSkill = 20;
  spec.thiefSkill = 45;
  PlayerRecord record;
  std::memcpy(record.bytes.data(), EncodePlayerRecord(spec).data(), record.bytes.size());
  const std::string whole = "`%`$`%D   T     ";
  for (const std::size_t before : {0u, 230u, 240u, 250u, 255u}) {
    ColourText row(std::string(before, '.'));
    AppendMasteredFlags(record, &row);
    EXPECT_EQ(row.str(), (std::string(before, '.') + whole).substr(0, ColourText::kMaxLength))
        << before;
  }
}

}  // namespace
}  // namespace veldrank
