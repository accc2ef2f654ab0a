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

struct Ranking {
  const char* name;
  void (*write)(BatchContext&);
  int slot;
  int headerLines;  // before the first row
};
const Ranking kRomantic{"ROMANTIC WARRIORS", WriteRomanticWarriors, 1, 6};
const Ranking kSlayers{"THE DRAGON SLAYERS", WriteDragonSlayers, 5, 7};
const Ranking kSuper{"SUPER WARRIORS", WriteSuperWarriors, 7, 6};
const Ranking kMoney{"MONEY GRABBERS", WriteMoneyGrabbers, 8, 6};

PlayerSpec Player(const std::string& name, std::int32_t experience) {
  PlayerSpec player;
  player.name = name;
  player.experience = experience;
  return player;
}

// A run of one ranking over players who stand in this table order.
struct RankingRun {
  RankingRun(const Ranking& of, const std::vector<PlayerSpec>& players) : ranking(of) {
    t.config[of.slot].path = t.dir / "RANK";
    t.SetPlayers(players);
  }
  void Write() { ranking.write(t.run); }
  // The lines between the header and the closing blank line.
  std::vector<std::string> Rows(const std::string& file) const {
    const std::vector<std::string> lines = t.Lines(file);
    EXPECT_GE(lines.size(), static_cast<std::size_t>(ranking.headerLines) + 1);
    EXPECT_EQ(lines.back(), " ");
    return std::vector<std::string>(lines.begin() + ranking.headerLines, lines.end() - 1);
  }
  std::vector<std::string> TableOrder() const {
    std::vector<std::string> names;
    for (int i = 0; i <= t.run.players.lastIndex; ++i) {
      names.push_back(std::string(t.run.players.records[static_cast<std::size_t>(i)].name()));
    }
    return names;
  }

  const Ranking& ranking;
  TestRun t;
};

// Each ranking's exact header, its empty-list lines, screen line and page title.
TEST(OtherRankingsTest, HeadersOfAnEmptyTable) {
  const std::vector<std::string> noSlayers = {
      " ", "    Sad times, these.  No one has made this list.", " ",
      "     No warriors have managed to kill the Red Dragon yet."};
  const std::vector<std::string> noSlayersAnsi = {
      " ", "    \033[1;36mSad times, these.  No one has made this list.\033[1;37m", " ",
      "    \033[1;36mNo warriors have managed to kill the \033[1;31mRed Dragon \033[1;36myet. "
      "\033[1;37m"};
  const struct Case {
    Ranking ranking;
    std::vector<std::string> plain;  // after the byline's blank line, the closing one left out
    std::vector<std::string> ansi;
    std::string title;
    std::string ansiTitle;
  } cases[] = {
      {kRomantic,
       {"    NAME" + S(18) + "EXPERIENCE      LEVEL  KIDS    LAYS   CHARM", kSeparator},
       {"\033[1;33m    NAME" + S(18) + "EXPERIENCE     LEVEL   KIDS     LAYS   CHARM",
        "\033[1;32m" + kSeparator},
       S(16) + "Legend of the Red Dragon - ROMANTIC WARRIORS",
       S(16) + "\033[1;37mLegend of the Red Dragon - \033[1;35mROMANTIC WARRIORS"},
      {kSlayers,
       {"    NAME" + S(18) + "HEROIC   KNIGHT  MYSTIC  THIEF   SKILLS  ",
        S(26) + "DEEDS    POINTS  POINTS  POINTS  MASTERED", kSeparator},
       {"\033[1;33m    NAME" + S(18) + "HEROIC   KNIGHT  MYSTIC  THIEF   SKILLS  ",
        "\033[1;33m" + S(26) + "DEEDS    POINTS  POINTS  POINTS  MASTERED",
        "\033[1;32m" + kSeparator},
       S(16) + "Legend of the Red Dragon - THE DRAGON SLAYERS",
       S(16) + "\033[1;37mLegend of the Red Dragon - \033[1;35mTHE DRAGON SLAYERS"},
      {kSuper,
       {"    NAME" + S(18) + "EXPERIENCE     LEVEL    STRENGTH  DEFENSE", kSeparator},
       {"\033[1;33m    NAME" + S(18) + "EXPERIENCE     LEVEL    STRENGTH  DEFENSE",
        "\033[1;32m" + kSeparator},
       S(18) + "Legend of the Red Dragon - SUPER WARRIORS",
       S(18) + "\033[1;37mLegend of the Red Dragon - \033[1;31mSUPER WARRIORS"},
      {kMoney,
       {"    NAME" + S(18) + "EXPERIENCE       BANK GOLD        GOLD IN HAND", kSeparator},
       {"\033[1;33m    NAME" + S(18) + "EXPERIENCE       BANK GOLD        GOLD IN HAND",
        "\033[1;32m" + kSeparator},
       S(18) + "Legend of the Red Dragon - MONEY GRABBERS",
       S(18) + "\033[1;37mLegend of the Red Dragon - \033[1;35mMONEY GRABBERS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ranking.name);
    RankingRun r(c.ranking, {});
    r.t.run.htmlEnabled = true;
    r.Write();
    std::vector<std::string> plain = {" ", c.title, kByline, " "};
    std::vector<std::string> ansi = {" ", c.ansiTitle, kAnsiByline, " "};
    plain.insert(plain.end(), c.plain.begin(), c.plain.end());
    ansi.insert(ansi.end(), c.ansi.begin(), c.ansi.end());
    if (c.ranking.write == WriteDragonSlayers) {
      plain.insert(plain.end(), noSlayers.begin(), noSlayers.end());
      ansi.insert(ansi.end(), noSlayersAnsi.begin(), noSlayersAnsi.end());
    }
    plain.push_back(" ");
    ansi.push_back(" ");
    EXPECT_THAT(r.t.Lines("RANK.ASC"), ElementsAreArray(plain));
    EXPECT_THAT(r.t.Lines("RANK.ANS"), ElementsAreArray(ansi));
    EXPECT_THAT(
        r.t.console.lines,
        ElementsAreArray({"    Writing \"" + std::string(c.ranking.name) + "\" bulletin ..."}));
    ASSERT_GE(r.t.Lines("RANK.htm").size(), 2u);
    EXPECT_EQ(r.t.Lines("RANK.htm")[1], "<TITLE> " + std::string(c.ranking.name) + " </TITLE>");
  }
}

// In experience order: equal charm, strength and defence wrapping past 16 bits, gold
// and bank wrapping past 32 bits, negative amounts.
std::vector<PlayerSpec> ColumnPlayers() {
  PlayerSpec ann = Player("Ann", 5000);
  ann.level = 5;
  ann.charm = 10;
  ann.kids = 1;
  ann.lays = 2;
  ann.strength = 100;
  ann.defense = 100;
  ann.gold = -1500;
  ann.bank = 10;
  PlayerSpec bob = Player("Bob", 4000);
  bob.level = 4;
  bob.charm = 30;
  bob.kids = 12;
  bob.lays = 1234;
  bob.strength = 20000;
  bob.defense = 20000;
  bob.gold = 300;
  PlayerSpec cid = Player("Cid", 3000);
  cid.sex = 5;
  cid.playerClass = 1;
  cid.level = 3;
  cid.charm = 30;
  cid.strength = 50;
  cid.defense = 50;
  cid.gold = 2000000000;
  cid.bank = 200000000;
  PlayerSpec dee = Player("Dee", 2000);
  dee.charm = -1;
  return {ann, bob, cid, dee};
}

TEST(OtherRankingsTest, RowsAndOrderOfTheColumnRankings) {
  const struct Case {
    Ranking ranking;
    std::vector<std::string> rows;  // colour texts
    std::vector<std::string> orderLeft;
  } cases[] = {
      {kRomantic,
       {"  `6Bob" + S(27) + "`%4,000`%" + S(4) + "4`%" + S(9) + "12`%" + S(2) + "1,234" + S(6) +
            "`%30`%",
        "`#F `0D `6Cid" + S(27) + "`%3,000`%" + S(4) + "3`%" + S(10) + "0`%" + S(6) + "0" + S(6) +
            "`%30`%",
        "  `6Ann" + S(27) + "`%5,000`%" + S(4) + "5`%" + S(10) + "1`%" + S(6) + "2" + S(6) +
            "`%10`%",
        "  `6Dee" + S(27) + "`%2,000`%" + S(4) + "1`%" + S(10) + "0`%" + S(6) + "0" + S(6) +
            "`%-1`%"},
       {"Bob", "Cid", "Ann", "Dee"}},
      // 20000 + 20000 is the key -25536: Bob comes last.
      {kSuper,
       {"  `6Ann" + S(27) + "`%5,000`%" + S(5) + "5`%" + S(8) + "100`%" + S(7) + "100`%",
        "`#F `0D `6Cid" + S(27) + "`%3,000`%" + S(5) + "3`%" + S(9) + "50`%" + S(8) + "50`%",
        "  `6Dee" + S(27) + "`%2,000`%" + S(5) + "1`%" + S(10) + "0`%" + S(9) + "0`%",
        "  `6Bob" + S(27) + "`%4,000`%" + S(5) + "4`%" + S(5) + "20,000`%" + S(4) + "20,000`%"},
       {"Ann", "Cid", "Dee", "Bob"}},
      // 2,200,000,000 wraps to a negative key: Cid comes last; negative gold as it stands.
      {kMoney,
       {"  `6Bob" + S(27) + "`%4,000`%" + S(16) + "0`%" + S(14) + "300`6",
        "  `6Dee" + S(27) + "`%2,000`%" + S(16) + "0`%" + S(16) + "0`6",
        "  `6Ann" + S(27) + "`%5,000`%" + S(15) + "10`%" + S(11) + "-1,500`6",
        "`#F `0D `6Cid" + S(27) + "`%3,000`%" + S(6) + "200,000,000`%" + S(4) + "2,000,000,000`6"},
       {"Bob", "Dee", "Ann", "Cid"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ranking.name);
    RankingRun r(c.ranking, ColumnPlayers());
    r.Write();
    std::vector<std::string> ansi;
    std::vector<std::string> plain;
    for (const std::string& row : c.rows) {
      ansi.push_back(RenderAnsi(row).str());
      plain.push_back(RenderPlain(row).str());
    }
    EXPECT_THAT(r.Rows("RANK.ANS"), ElementsAreArray(ansi));
    EXPECT_THAT(r.Rows("RANK.ASC"), ElementsAreArray(plain));
    EXPECT_EQ(r.TableOrder(), c.orderLeft);
  }
}

// Skill columns of -3, 0, 5, 9, 10, 45, 99, 100 and 110: the blanks after each step
// down at 10 and at 100.
TEST(OtherRankingsTest, DragonSlayersListThePlayersWithWins) {
  PlayerSpec ann = Player("Ann", 500);
  ann.sex = 5;
  ann.playerClass = 3;
  ann.wins = 2;
  ann.knightSkill = 5;
  ann.mysticSkill = 45;
  ann.thiefSkill = 110;
  PlayerSpec bob = Player("Bob", 400);  // no wins
  PlayerSpec cid = Player("Cid", 300);
  cid.wins = 1234;
  cid.knightSkill = 100;
  cid.mysticSkill = -3;
  PlayerSpec dee = Player("Dee", 200);  // negative wins
  dee.wins = -1;
  PlayerSpec eve = Player("Eve", 100);
  eve.wins = 2;  // as many as Ann: after her
  eve.knightSkill = 99;
  eve.mysticSkill = 10;
  eve.thiefSkill = 9;
  RankingRun r(kSlayers, {ann, bob, cid, dee, eve});
  r.Write();
  const std::vector<std::string> rows = {
      "  `6Cid" + S(16) + "`%1,234`%" + S(7) + "100`%" + S(5) + "-3`%" + S(7) + "0`%" + S(6) +
          "`%D         `%",
      "`#F `9T `6Ann" + S(20) + "`%2`%" + S(7) + "5`%" + S(7) + "45`%" + S(6) + "110`%" + S(5) +
          "`%`%  M T     `%",
      "  `6Eve" + S(20) + "`%2`%" + S(7) + "99`%" + S(6) + "10`%" + S(6) + "9`%" + S(6) +
          "`%D         `%",
  };
  std::vector<std::string> ansi;
  for (const std::string& row : rows) ansi.push_back(RenderAnsi(row).str());
  EXPECT_THAT(r.Rows("RANK.ANS"), ElementsAreArray(ansi));
  EXPECT_THAT(
      r.Rows("RANK.ASC"),
      ElementsAreArray(
          {"  Cid" + S(16) + "1,234" + S(7) + "100" + S(5) + "-3" + S(7) + "0" + S(6) +
               "D         ",
           "F T Ann" + S(20) + "2" + S(7) + "5" + S(7) + "45" + S(6) + "110" + S(5) + "  M T     ",
           "  Eve" + S(20) + "2" + S(7) + "99" + S(6) + "10" + S(6) + "9" + S(6) + "D         "}));
  EXPECT_EQ(r.TableOrder(), (std::vector<std::string>{"Cid", "Ann", "Eve", "Bob", "Dee"}));
}

TEST(OtherRankingsTest, DragonSlayersMessagesDoNotCount) {
  std::vector<PlayerSpec> players = {Player("Bob", 400), Player("Dee", 200)};
  players[1].wins = -1;
  RankingRun r(kSlayers, players);
  r.t.config[kPauseCodesSlot].enabled = true;
  r.t.config[kBbsSoftwareSlot].path = "Renegade";
  r.Write();
  EXPECT_THAT(r.Rows("RANK.ASC"),
              ElementsAreArray({" ", "    Sad times, these.  No one has made this list.", " ",
                                "     No warriors have managed to kill the Red Dragon yet."}));
}

// Every record takes the pause step, but only written rows count: the pause code
// follows the 18th slayer however many players without wins lie between.
TEST(OtherRankingsTest, DragonSlayersPauseAfterTheEighteenthWrittenRow) {
  std::vector<PlayerSpec> players;
  for (int n = 0; n < 20; ++n) {
    PlayerSpec slayer = Player("S" + std::to_string(n), 1000 - n);
    slayer.wins = static_cast<std::int16_t>(100 - n);
    players.push_back(slayer);
    for (int k = 0; k < 3; ++k) players.push_back(Player("N" + std::to_string(n), 1000 - n));
  }
  RankingRun r(kSlayers, players);
  r.t.config[kPauseCodesSlot].enabled = true;
  r.t.config[kBbsSoftwareSlot].path = "Renegade";
  r.Write();
  for (const std::string file : {"RANK.ASC", "RANK.ANS"}) {
    const std::vector<std::string> rows = r.Rows(file);
    ASSERT_EQ(rows.size(), 21u) << file;
    for (std::size_t n = 0; n < rows.size(); ++n) {
      EXPECT_EQ(rows[n] == "%PA", n == 18) << file << " line " << n;
    }
  }
}

// The progress line follows the ordering: a pair that cannot be opened stops first.
TEST(OtherRankingsTest, PairThatCannotBeOpenedStopsBeforeTheProgressLine) {
  for (const Ranking& ranking : {kRomantic, kSlayers, kSuper, kMoney}) {
    SCOPED_TRACE(ranking.name);
    RankingRun r(ranking, ColumnPlayers());
    r.t.config[ranking.slot].path = r.t.dir / "missing/RANK";
    EXPECT_THROW(r.Write(), RunStop);
    EXPECT_THAT(r.t.console.lines, IsEmpty());
  }
}

}  // namespace
}  // namespace veldrank
