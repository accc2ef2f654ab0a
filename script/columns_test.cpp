#include "script/columns.h"

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "base/text.h"
#include "gamedata/player_record.h"
#include "gamedata/player_table.h"
#include "render/format.h"
#include "testing/game_builder.h"

namespace veldrank {
namespace {

// A female Wizard: every field a value of its own, every yes/no code on.
PlayerSpec Ann() {
  PlayerSpec p;
  p.name = "`%Ann";
  p.experience = 1234567;
  p.kills = 1234;
  p.charm = -5;
  p.level = 12;
  p.gold = 25000;
  p.bank = 1500000;
  p.kids = 3;
  p.lays = 14;
  p.weaponName = "`0Able's Sword";
  p.armourName = "Mystic Armour";
  p.defense = 880;
  p.strength = 9600;
  p.hitPoints = 840;
  p.hitMax = 900;
  p.gems = 14;
  p.weaponNumber = 12;
  p.armourNumber = 11;
  p.forestFights = 11;
  p.humanFights = 2;
  p.sex = 5;
  p.wins = 2;
  p.horse = 1;
  p.inInn = 5;
  p.heardBard = 5;
  p.playerClass = 2;
  p.lastTime = 65000;
  p.online = 1;
  p.spirits = 1;
  p.weird = 5;
  return p;
}

// A male Death Knight: negative numbers and every yes/no code off.
PlayerSpec Bob() {
  PlayerSpec p;
  p.name = "Bob";
  p.experience = -1000;
  p.kills = -1;
  p.charm = 32000;
  p.level = -3;
  p.gold = -5;
  p.bank = 100;
  p.lays = -1;
  p.weaponName = "ABCDEFGHIJKLMNOPQRST";
  p.defense = -1;
  p.hitPoints = -32768;
  p.hitMax = 1;
  p.weaponNumber = -1;
  p.dead = 5;
  p.playerClass = 1;
  return p;
}

PlayerTable Table(const std::vector<PlayerSpec>& players) {
  PlayerTable table;
  for (const PlayerSpec& player : players) {
    const std::string bytes = EncodePlayerRecord(player);
    PlayerRecord record;
    std::memcpy(record.bytes.data(), bytes.data(), record.bytes.size());
    table.records.push_back(record);
  }
  table.lastIndex = static_cast<std::int16_t>(static_cast<int>(players.size()) - 1);
  return table;
}

std::string Blanks(int count) { return std::string(static_cast<std::size_t>(count), ' '); }

std::string Padded(const std::string& value, int width) {
  return value + Blanks(width - static_cast<int>(value.size()));
}

struct ColumnCase {
  const char* word;
  const char* header;
  int blanks;
  int width;
  const char* annValue;
  const char* bobValue;
};

class ColumnTest : public ::testing::TestWithParam<ColumnCase> {};

// LEVEL after the column shows where its header and cell end.
TEST_P(ColumnTest, AddsItsHeaderAndItsCellPaddedToItsWidth) {
  const ColumnCase& c = GetParam();
  const std::string columns = std::string(c.word) + ",LEVEL,";
  EXPECT_EQ(ColumnHeaderLine(columns),
            "`2    " + std::string(c.header) + Blanks(c.blanks) + "`%LEVEL");
  PlayerTable table = Table({Ann(), Bob()});
  EXPECT_EQ(ScriptRow(table, 0, columns), "`#F `5M `2`!" + Padded(c.annValue, c.width) + "`!12`%");
  EXPECT_EQ(ScriptRow(table, 1, columns), "  `0D `2`!" + Padded(c.bobValue, c.width) + "`!-3`%");
}

INSTANTIATE_TEST_SUITE_P(
    Catalogue, ColumnTest,
    ::testing::Values(ColumnCase{"NAME", "NAME", 16, 20, "Ann", "Bob"},
                      ColumnCase{"EXPERIENCE", "EXPERIENCE", 5, 15, "1,234,567", "-1,000"},
                      ColumnCase{"KILLS", "`0KILLS", 3, 8, "1,234", "-1"},
                      ColumnCase{"CHARM", "`#CHARM", 3, 8, "-5", "32,000"},
                      ColumnCase{"LEVEL", "`%LEVEL", 3, 8, "12", "-3"},
                      // Bob's gold in hand of -5 is cleared before it is shown.
                      ColumnCase{"GOLD", "`6GOLD IN HAND", 5, 17, "25,000", "0"},
                      ColumnCase{"BANK", "`$GOLD IN BANK", 5, 17, "1,500,000", "100"},
                      ColumnCase{"ALLGOLD", "`$TOTAL GOLD", 5, 15, "1,525,000", "100"},
                      ColumnCase{"KIDS", "`!KIDS", 3, 8, "3", "0"},
                      ColumnCase{"LAYS", "`@LAYS", 3, 8, "14", "-1"},
                      ColumnCase{"WEAPON", "`@WEAPON", 15, 21, "Able's Sword",
                                 "ABCDEFGHIJKLMNOPQRST"},
                      ColumnCase{"ARMOUR", "`!ARMOUR", 15, 21, "Mystic Armour", ""},
                      ColumnCase{"DEFENSE", "`9DEFENSE", 3, 9, "880", "-1"},
                      ColumnCase{"DEFENCE", "`9DEFENSE", 3, 9, "880", "-1"},
                      ColumnCase{"STRENGTH", "`@ATTACK", 3, 10, "9,600", "0"},
                      ColumnCase{"HITPOINTS", "`@HITPTS", 3, 9, "840", "-32,768"},
                      ColumnCase{"HITMAX", "`!HITMAX", 3, 9, "900", "1"},
                      ColumnCase{"GEMS", "`#GEMS", 4, 8, "14", "0"},
                      ColumnCase{"WEAPNUM", "`#WEAP#", 3, 8, "12", "-1"},
                      ColumnCase{"ARMORNUM", "`#ARM#", 3, 7, "11", "0"},
                      ColumnCase{"FOREST", "`#FOREST", 3, 8, "11", "0"},
                      ColumnCase{"HUMAN", "`#HUMAN", 4, 8, "2", "0"},
                      ColumnCase{"GENDER", "`#GENDER", 2, 8, "Female", "Male"},
                      ColumnCase{"STATUS", "`#STATUS", 2, 8, "Alive", "Dead"},
                      ColumnCase{"WINS", "`#GAMES", 3, 8, "2", "0"},
                      ColumnCase{"HORSE", "`#HORSE", 3, 8, "Yes", "No"},
                      ColumnCase{"INN", "`#INN", 3, 6, "Yes", "No"},
                      ColumnCase{"BARDSONG", "`#BARD", 3, 8, "Yes", "No"},
                      ColumnCase{"CLASS", "`#CLASS", 3, 8, "Wizard", "Knight"},
                      ColumnCase{"LASTTIME", "`#LAST ON", 2, 9, "65000", "0"},
                      ColumnCase{"ONLINE", "`#ONLINE", 2, 8, "Yes", "No"},
                      ColumnCase{"SPIRITS", "`#SPIRITS", 2, 9, "Yes", "No"},
                      ColumnCase{"WEIRD", "`#WEIRD", 2, 7, "Yes", "No"}));

TEST(ColumnRowTest, MasteredSkillsStandAsTheyAreWithoutTheCellColour) {
  PlayerSpec knight = Bob();
  knight.knightSkill = 25;
  knight.thiefSkill = 45;
  PlayerTable table = Table({knight});
  EXPECT_EQ(ColumnHeaderLine("MASTERED,LEVEL,"), "`2    MASTERED  `%LEVEL");
  EXPECT_EQ(ScriptRow(table, 0, "MASTERED,LEVEL,"), "  `0D `2`0`%    T     `!-3`%");
}

TEST(ColumnRowTest, MarksOnlyTheKnownSexAndClassAndNamesNoOtherClass) {
  PlayerSpec odd = Bob();
  odd.sex = 3;
  odd.playerClass = 0;
  PlayerTable table = Table({odd});
  EXPECT_EQ(ScriptRow(table, 0, "GENDER,CLASS,LEVEL,"), "`2`!Male    `!-3`%");
}

TEST(ColumnRowTest, ShowsTotalGoldBeyondTheSignedRangeAsTwoBillionPlus) {
  PlayerSpec rich = Bob();
  rich.gold = 2000000000;
  rich.bank = 2000000000;
  PlayerTable table = Table({rich});
  EXPECT_EQ(ScriptRow(table, 0, "ALLGOLD,GOLD,"), "  `0D `2`!2+ Billion     `!2,000,000,000`%");
}

TEST(ColumnRowTest, ClearsNegativeGoldInTheTable) {
  PlayerSpec poor = Bob();
  poor.bank = -7;
  PlayerTable table = Table({poor});
  ScriptRow(table, 0, ",");
  EXPECT_EQ(table.records[0].gold(), 0);
  EXPECT_EQ(table.records[0].bank(), 0);
}

struct ListCase {
  const char* name;
  const char* columns;
  std::string header;
  std::string bobRow;
};

class ColumnListTest : public ::testing::TestWithParam<ListCase> {};

TEST_P(ColumnListTest, TakesTheWordsBeforeEachCommaInOrder) {
  const ListCase& c = GetParam();
  PlayerTable table = Table({Bob()});
  EXPECT_EQ(ColumnHeaderLine(c.columns), c.header) << c.name;
  EXPECT_EQ(ScriptRow(table, 0, c.columns), c.bobRow) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Lists, ColumnListTest,
    ::testing::Values(ListCase{"empty list", ",", "`2", "  `0D `2`%"},
                      ListCase{"repeated word", "NAME,LEVEL,LEVEL,",
                               "`2    NAME" + Blanks(16) + "`%LEVEL   `%LEVEL",
                               "  `0D `2`!Bob" + Blanks(17) + "`!-3      `!-3`%"},
                      ListCase{"unknown, empty and lower-case words", "LUCK,,level,NAME,",
                               "`2    NAME", "  `0D `2`!Bob`%"},
                      ListCase{"a word with a blank", "NAME, LEVEL,", "`2    NAME",
                               "  `0D `2`!Bob`%"},
                      ListCase{"nothing after the last comma is a word", "NAME,LEVEL", "`2    NAME",
                               "  `0D `2`!Bob`%"}));

TEST(ColumnOverflowTest, CutsHeaderAndRowAt255Characters) {
  std::string columns;
  for (int i = 0; i < 9; ++i) columns += "WEAPON,";
  columns += "GOLD,BANK,GOLD,";
  std::string header = "`2    ";
  for (int i = 0; i < 9; ++i) header += "`@WEAPON" + Blanks(15);
  header += "`6GOLD IN HAND" + Blanks(5) + "`$GOLD IN BANK" + Blanks(5) + "`6GO";
  ASSERT_EQ(header.size(), 255u);
  EXPECT_EQ(ColumnHeaderLine(columns), header);

  // The row is full before its closing colour code could be added.
  PlayerSpec long_name = Bob();
  long_name.name = "Alexander";
  PlayerTable table = Table({long_name});
  std::string row = "  `0D `2";
  for (int i = 0; i < 11; ++i) row += "`!Alexander" + Blanks(11);
  row += "`!Ale";
  ASSERT_EQ(row.size(), 255u);
  EXPECT_EQ(ScriptRow(table, 0, "NAME,NAME,NAME,NAME,NAME,NAME,NAME,NAME,NAME,NAME,NAME,NAME,"),
            row);
}

// Number and text cells wherever the row's end falls in them: the
// cells as padded, the row cut at 255, its trailing blanks trimmed and "`%"
// added as far as it fits.
TEST(ColumnOverflowTest, NumberCellsAreCutWhereverTheRowEnds) {
  PlayerSpec player = Bob();
  player.gold = 1234567;
  PlayerTable table = Table({player});
  for (const auto& [word, cell] :
       {std::pair{"LEVEL,", "`!-3" + Blanks(6)}, std::pair{"GOLD,", "`!1,234,567" + Blanks(8)},
        std::pair{"NAME,", "`!Bob" + Blanks(17)}, std::pair{"GENDER,", "`!Male" + Blanks(4)}}) {
    for (int count = 1; count < 40; ++count) {
      std::string columns;
      std::string row = "  `0D `2";
      for (int i = 0; i < count; ++i) {
        columns += word;
        row += cell;
      }
      row = row.substr(0, 255);
      row = (row.substr(0, row.find_last_not_of(' ') + 1) + "`%").substr(0, 255);
      EXPECT_EQ(ScriptRow(table, 0, columns), row) << word << count;
    }
  }
}

// Name cells are written in place from the name's text: names of every
// length up to the cell's, of random bytes without colour codes, padded to
// the width as appends of the pieces would make them.
TEST(ColumnRowTest, NameCellsArePaddedFromTheNamesOfAnyLength) {
  std::mt19937 random(2512);
  std::uniform_int_distribution<int> letter('!', '~');
  for (std::size_t length = 1; length <= 20; ++length) {
    for (int round = 0; round < 20; ++round) {
      PlayerSpec player = Bob();
      player.name.clear();
      while (player.name.size() < length) {
        const char c = static_cast<char>(letter(random));
        if (c != '`' && c != '~') player.name += c;
      }
      PlayerTable table = Table({player});
      const std::string cell = "`!" + Padded(player.name, 20);
      EXPECT_EQ(ScriptRow(table, 0, "NAME,LEVEL,"), "  `0D `2" + cell + "`!-3`%") << player.name;
      EXPECT_EQ(ScriptRow(table, 0, "LEVEL,NAME,"),
                "  `0D `2`!-3" + Blanks(6) + "`!" + player.name + "`%")
          << player.name;
    }
  }
}

// Every number column's cell over records of random bytes: the number as the
// record's ReadNumber gives it (after the row has cleared a negative gold or
// bank), grouped or not as the column says, padded to the width.
TEST(ColumnRowTest, NumberCellsShowTheFieldAsTheRecordReadsIt) {
  std::mt19937 random(2612);
  for (const char* word : {"EXPERIENCE", "KILLS", "CHARM", "LEVEL", "GOLD", "BANK", "KIDS", "LAYS",
                           "DEFENSE", "STRENGTH", "HITPOINTS", "HITMAX", "GEMS", "WEAPNUM",
                           "ARMORNUM", "FOREST", "HUMAN", "WINS", "LASTTIME"}) {
    const Column* column = FindColumn(word);
    ASSERT_NE(column, nullptr) << word;
    ASSERT_NE(column->from, CellValue::kFunction) << word;
    for (int round = 0; round < 200; ++round) {
      PlayerTable table = Table({Bob()});
      for (std::uint8_t& byte : table.records[0].bytes) byte = static_cast<std::uint8_t>(random());
      const ColourText row = ScriptRow(table, 0, std::string(word) + ",");
      const PlayerRecord& record = table.records[0];
      const std::int32_t number = record.ReadNumber(column->field);
      const NumberDigits digits = column->from == CellValue::kGroupedNumber
                                      ? NumberDigits::Grouped(number)
                                      : NumberDigits::Plain(number);
      ColourText expected;
      AppendPlayerMarks(record, &expected);
      expected += "`2`!";
      expected += TrimRight(PadToWidth(digits.view(), column->width, ' '));
      expected += "`%";
      EXPECT_EQ(row, expected) << word << " " << number;
    }
  }
}

}  // namespace
}  // namespace veldrank
