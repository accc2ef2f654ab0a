#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "bulletins/bulletins.h"
#include "context/config_table.h"
#include "platform/errors.h"
#include "render/colour.h"
#include "testing/bulletin_test_run.h"
#include "tests/bulletin_texts.h"

namespace veldrank {
namespace {

using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

std::string S(int count) { return std::string(static_cast<std::size_t>(count), ' '); }

struct Member {
  const char* name;
  void (*write)(BatchContext&);
  int slot;
  int headerLines;  // before the first row
};
const Member kDeathKnight{"DEATH KNIGHT", WriteDeathKnightRankings, 2, 6};
const Member kMystical{"MYSTICAL", WriteMysticalRankings, 3, 6};
const Member kThieving{"THIEVING", WriteThievingRankings, 4, 7};

class GuildRankingsTest : public ::testing::Test {
 protected:
  // Writes the member's bulletin for the players, who stand in this table order.
  void Write(const Member& member, const std::vector<PlayerSpec>& players) {
    t_.config[member.slot].path = t_.dir / "GUILD";
    t_.SetPlayers(players);
    member.write(t_.run);
  }
  // The lines between the header and the closing blank line.
  std::vector<std::string> Rows(const Member& member, const std::string& file) {
    const std::vector<std::string> lines = t_.Lines(file);
    EXPECT_GE(lines.size(), static_cast<std::size_t>(member.headerLines) + 1);
    EXPECT_EQ(lines.back(), " ");
    return std::vector<std::string>(lines.begin() + member.headerLines, lines.end() - 1);
  }
  std::vector<std::string> TableOrder() const {
    std::vector<std::string> names;
    for (int i = 0; i <= t_.run.players.lastIndex; ++i) {
      names.push_back(std::string(t_.run.players.records[static_cast<std::size_t>(i)].name()));
    }
    return names;
  }
  const PlayerRecord& Record(const std::string& name) const {
    for (const PlayerRecord& record : t_.run.players.records) {
      if (record.name() == name) return record;
    }
    throw std::runtime_error("no player " + name);
  }

  TestRun t_;
};

PlayerSpec Player(const std::string& name, std::uint8_t playerClass, std::int32_t experience) {
  PlayerSpec player;
  player.name = name;
  player.playerClass = playerClass;
  player.experience = experience;
  return player;
}

// Nobody with points and nobody of the class: the header, a blank line and the message.
TEST_F(GuildRankingsTest, EmptyGuildGivesTheMessageBetweenBlankLines) {
  const struct Case {
    Member member;
    std::vector<std::string> plain;
    std::vector<std::string> ansi;
    std::string screen;
    std::string page;
  } cases[] = {
      {kDeathKnight,
       {" ", S(14) + "Legend of the Red Dragon - DEATH KNIGHT RANKINGS", kByline, " ",
        "    NAME" + S(18) + "EXPERIENCE      SKILL   KILLS   WEAPON NAME", kSeparator, " ",
        "    The Death Knight's Guild has no members.", " "},
       {" ", S(14) + "\033[1;37mLegend of the Red Dragon - \033[1;35mDEATH KNIGHT RANKINGS",
        kAnsiByline, " ",
        "\033[1;33m    NAME" + S(18) + "EXPERIENCE      SKILL   KILLS    WEAPON NAME",
        "\033[1;32m" + kSeparator, " ",
        "    \033[1;36mThe \033[1;32mDeath Knight's \033[1;36mGuild has no members.\033[1;37m",
        " "},
       "    Writing \"DEATH KNIGHT RANKINGS\" bulletin ...",
       "<TITLE> DEATH KNIGHT RANKINGS </TITLE>"},
      {kMystical,
       {" ", S(16) + "Legend of the Red Dragon - MYSTICAL RANKINGS", kByline, " ",
        "    NAME" + S(18) + "EXPERIENCE     SKILL   GEMS     ARMOUR NAME", kSeparator, " ",
        "    The Mystical Guild has no members.", " "},
       {" ", S(16) + "\033[1;37mLegend of the Red Dragon - \033[1;35mMYSTICAL RANKINGS",
        kAnsiByline, " ",
        "\033[1;33m    NAME" + S(18) + "EXPERIENCE     SKILL   GEMS     ARMOUR NAME",
        "\033[1;32m" + kSeparator, " ",
        "    \033[1;36mThe \033[1;32mMystical \033[1;36mGuild has no members.\033[1;37m", " "},
       "    Writing \"MYSTICAL RANKINGS\" bulletin ...",
       "<TITLE> MYSTICAL RANKINGS </TITLE>"},
      {kThieving,
       {" ", " ", S(16) + "Legend of the Red Dragon - THIEVING RANKINGS", kByline, " ",
        "    NAME" + S(18) + "EXPERIENCE         SKILL   TOTAL GOLD", kSeparator, " ",
        "    The Thieves Guild has no members.", " "},
       {" ", " ", S(16) + "\033[1;37mLegend of the Red Dragon - \033[1;35mTHIEVES RANKINGS",
        kAnsiByline, " ", "\033[1;33m    NAME" + S(18) + "EXPERIENCE         SKILL   TOTAL GOLD",
        "\033[1;32m" + kSeparator, " ",
        "    \033[1;36mThe \033[1;35mThieves \033[1;36mGuild has no members.\033[1;37m", " "},
       "    Writing \"THIEVING RANKINGS\" bulletin ...",
       "<TITLE> Thieves Rankings </TITLE>"},
  };
  // Players of no class with 0 or -3 points; in each guild also players of the others.
  std::vector<PlayerSpec> outsiders = {Player("Zed", 0, 10), Player("Yul", 0, 20),
                                       Player("Mox", 2, 30), Player("Tik", 3, 40),
                                       Player("Dar", 1, 50)};
  outsiders[1].knightSkill = -3;
  outsiders[1].mysticSkill = -3;
  outsiders[1].thiefSkill = -3;
  for (const Case& c : cases) {
    std::vector<PlayerSpec> players;
    for (const PlayerSpec& player : outsiders) {
      if (player.playerClass != c.member.slot - 1) players.push_back(player);
    }
    for (const auto& table : {std::vector<PlayerSpec>{}, players}) {
      SCOPED_TRACE(std::string(c.member.name) + " with players: " + std::to_string(table.size()));
      TestRun t;
      t.run.htmlEnabled = true;
      t.config[c.member.slot].path = t.dir / "GUILD";
      t.SetPlayers(table);
      c.member.write(t.run);
      EXPECT_THAT(t.Lines("GUILD.ASC"), ElementsAreArray(c.plain));
      EXPECT_THAT(t.Lines("GUILD.ANS"), ElementsAreArray(c.ansi));
      EXPECT_THAT(t.console.lines, ElementsAreArray({c.screen}));
      ASSERT_GE(t.Lines("GUILD.htm").size(), 2u);
      EXPECT_EQ(t.Lines("GUILD.htm")[1], c.page);
    }
  }
}

// Players in experience order: skilled rows whatever the class, member rows for the
// guild's own class without points, nobody else.
std::vector<PlayerSpec> GuildPlayers() {
  PlayerSpec ten = Player("Tenletters", 0, 1234);  // the name counts 10: 20 blanks
  ten.knightSkill = 110;
  ten.mysticSkill = 45;
  ten.thiefSkill = 5;
  ten.gems = 1500;
  ten.weaponName = "Sword";
  ten.armourName = "Robe";
  ten.gold = 2000000000;
  ten.bank = 200000000;
  PlayerSpec kay = Player("Kay", 1, 1000);  // a Death Knight with -3 points
  kay.knightSkill = -3;
  kay.kills = 1234;
  kay.weaponName = "Axe";
  PlayerSpec mo = Player("Mo", 2, 900);  // a Mystic with 0 mystic and 5 knight points
  mo.sex = 5;
  mo.knightSkill = 5;
  mo.gems = 7;
  mo.weaponName = "Staff";
  mo.armourName = "Cloak";
  PlayerSpec tia = Player("Tia", 3, 800);  // a Thief without points, past 2 billion
  tia.sex = 5;
  tia.gold = 2000000000;
  tia.bank = 200000000;
  PlayerSpec tom = Player("Tom", 3, 700);  // a Thief with -3 points and negative gold
  tom.thiefSkill = -3;
  tom.gold = -5;
  tom.bank = 10;
  PlayerSpec out = Player("Out", 0, 600);  // in no guild, listed nowhere
  out.knightSkill = -3;
  out.thiefSkill = -3;
  out.gold = -7;
  out.bank = -8;
  PlayerSpec ace = Player("Ace", 0, 500);  // points without the class
  ace.thiefSkill = 45;
  ace.gold = 100;
  ace.bank = 23;
  return {ten, kay, mo, tia, tom, out, ace};
}

TEST_F(GuildRankingsTest, SkilledAndMemberRowsOfEachMember) {
  const struct Case {
    Member member;
    std::vector<std::string> rows;  // colour texts
    std::vector<std::string> orderLeft;
  } cases[] = {
      {kDeathKnight,
       {"  `6Tenletters" + S(20) + "`%1,234`%" + S(5) + "110`%" + S(7) + "0" + S(3) + "`%Sword`%",
        "`#F `5M `6Mo" + S(30) + "`%900`%" + S(7) + "5`%" + S(7) + "0" + S(3) + "`%Staff`%",
        "  `0D `6Kay" + S(27) + "`21,000`%" + S(6) + "-3`0" + S(3) + "1,234" + S(3) + "`@Axe`%"},
       {"Tenletters", "Mo", "Tia", "Tom", "Ace", "Kay", "Out"}},
      {kMystical,
       {"  `6Tenletters" + S(20) + "`%1,234`%" + S(5) + "45`%" + S(4) + "1,500" + S(3) + "`%Robe`%",
        "`#F `5M `6Mo" + S(30) + "`2900`%" + S(6) + "0`0" + S(7) + "7" + S(3) + "`!Cloak`%"},
       {"Tenletters", "Kay", "Mo", "Tia", "Tom", "Out", "Ace"}},
      {kThieving,
       {"  `6Ace" + S(29) + "`%500`%" + S(6) + "45`%" + S(16) + "123`%",
        "  `6Tenletters" + S(20) + "`%1,234`%" + S(7) + "5`@      2+ Billion`%",
        "`#F `9T `6Tia" + S(29) + "`2800`%" + S(16) + "0`@      2+ Billion`%",
        "  `9T `6Tom" + S(29) + "`2700`%" + S(15) + "-3`$" + S(17) + "10`%"},
       {"Ace", "Tenletters", "Kay", "Mo", "Tia", "Tom", "Out"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.member.name);
    t_.console.lines.clear();
    Write(c.member, GuildPlayers());
    std::vector<std::string> ansi;
    std::vector<std::string> plain;
    for (const std::string& row : c.rows) {
      ansi.push_back(RenderAnsi(row).str());
      plain.push_back(RenderPlain(row).str());
    }
    EXPECT_THAT(Rows(c.member, "GUILD.ANS"), ElementsAreArray(ansi));
    EXPECT_THAT(Rows(c.member, "GUILD.ASC"), ElementsAreArray(plain));
    EXPECT_EQ(TableOrder(), c.orderLeft);
  }
}

TEST_F(GuildRankingsTest, ThievingZeroesTheNegativeGoldOfListedPlayersOnly) {
  Write(kThieving, GuildPlayers());
  EXPECT_EQ(Record("Tom").gold(), 0);
  EXPECT_EQ(Record("Tom").bank(), 10);
  EXPECT_EQ(Record("Out").gold(), -7);
  EXPECT_EQ(Record("Out").bank(), -8);
  EXPECT_EQ(Record("Ace").gold(), 100);
  EXPECT_EQ(Rows(kThieving, "GUILD.ASC").back(),
            "  T Tom" + S(29) + "700" + S(15) + "-3" + S(17) + "10");
}

TEST_F(GuildRankingsTest, EqualPointsKeepTheOrderTheTableHad) {
  std::vector<PlayerSpec> players = {Player("Bea", 1, 9), Player("Al", 1, 5), Player("Cy", 0, 1)};
  players[0].knightSkill = 7;
  players[1].knightSkill = 9;
  players[2].knightSkill = 7;
  Write(kDeathKnight, players);
  EXPECT_EQ(TableOrder(), (std::vector<std::string>{"Al", "Bea", "Cy"}));
}

// The first pause code follows the 18th row, and the records without a row
// between the rows do not count.
TEST_F(GuildRankingsTest, FirstPauseCodeFollowsTheEighteenthRow) {
  for (const Member& member : {kDeathKnight, kMystical, kThieving}) {
    SCOPED_TRACE(member.name);
    TestRun t;
    t.config[member.slot].path = t.dir / "GUILD";
    t.config[kPauseCodesSlot].enabled = true;
    t.config[kBbsSoftwareSlot].path = "Renegade";
    std::vector<PlayerSpec> players;
    for (int n = 0; n < 25; ++n) {
      PlayerSpec listed =
          Player("In" + std::to_string(n), static_cast<std::uint8_t>(member.slot - 1), 1000 - n);
      players.push_back(listed);
      players.push_back(Player("Out" + std::to_string(n), 0, 1000 - n));
    }
    t.SetPlayers(players);
    member.write(t.run);
    for (const std::string file : {"GUILD.ASC", "GUILD.ANS"}) {
      const std::vector<std::string> lines = t.Lines(file);
      ASSERT_EQ(lines.size(), static_cast<std::size_t>(member.headerLines) + 25 + 1 + 1);
      for (std::size_t n = 0; n < lines.size(); ++n) {
        EXPECT_EQ(lines[n] == "%PA", n == static_cast<std::size_t>(member.headerLines) + 18)
            << file << " line " << n;
      }
    }
  }
}

// The screen line follows the header: a pair that cannot be opened stops the run first.
TEST_F(GuildRankingsTest, PairThatCannotBeOpenedStopsBeforeTheScreenLine) {
  for (const Member& member : {kDeathKnight, kMystical, kThieving}) {
    SCOPED_TRACE(member.name);
    TestRun t;
    t.config[member.slot].path = t.dir / "missing/GUILD";
    t.SetPlayers(GuildPlayers());
    EXPECT_THROW(member.write(t.run), RunStop);
    EXPECT_THAT(t.console.lines, IsEmpty());
  }
}

}  // namespace
}  // namespace veldrank
