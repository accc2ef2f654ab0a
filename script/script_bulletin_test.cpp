#include "script/script_bulletin.h"

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "context/config_table.h"
#include "render/colour.h"
#include "render/pause_codes.h"
#include "script/rhp_reader.h"
#include "testing/bulletin_test_run.h"
#include "tests/bulletin_texts.h"

namespace veldrank {
namespace {

using ::testing::ElementsAre;

std::string Blanks(int count) { return std::string(static_cast<std::size_t>(count), ' '); }

PlayerSpec Player(const std::string& name, std::int16_t strength) {
  PlayerSpec player;
  player.name = name;
  player.strength = strength;
  return player;
}

class ScriptBulletinTest : public ::testing::Test {
 protected:
  ScriptBulletinTest() { t_.config[14].path = "STRONG.RHP;" + (t_.dir / "STRONG"); }

  // The settings of an accepted script for slot 14.
  RhpScriptSettings Settings(const std::string& sortBy, const std::string& columns,
                             const std::string& listName = "Strongest Players") {
    const RhpScriptSettings settings =
        ParseRhpScript({"@;@@VERSION@ 2.30", "@LISTNAME@ " + listName, "@LISTCOLOR@ `!",
                        "@SORTBY@ " + sortBy, "@COLUMNS@ " + columns},
                       14);
    EXPECT_TRUE(IsAccepted(settings));
    return settings;
  }
  // The .ASC rows: the lines between the separator and the closing blank line.
  std::vector<std::string> Rows() {
    const std::vector<std::string> lines = t_.Lines("STRONG.ASC");
    EXPECT_GE(lines.size(), 7u);
    EXPECT_EQ(lines.back(), " ");
    return std::vector<std::string>(lines.begin() + 6, lines.end() - 1);
  }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (int n = 0; n <= t_.run.players.lastIndex; ++n) {
      names.push_back(std::string(t_.run.players.records[static_cast<std::size_t>(n)].name()));
    }
    return names;
  }

  TestRun t_;
};

TEST_F(ScriptBulletinTest, WritesTheFrameTheCentredTitleAndTheRowsHighestFirst) {
  t_.run.htmlEnabled = true;
  t_.SetPlayers({Player("Ann", 10), Player("`%Bob", 30), Player("Cid", 10), Player("Dee", 20)});
  const DisplayName bob = t_.run.players.displayNames[1];
  WriteScriptBulletin(t_.run, Settings("STRENGTH", "NAME,STRENGTH"));

  EXPECT_THAT(t_.console.lines, ElementsAre("    Writing Strongest Players bulletin ... "));
  const std::string title = "Legend of the Red Dragon - Strongest Players";
  EXPECT_THAT(t_.Lines("STRONG.ASC"),
              ElementsAre(" ", Blanks(16) + title, kByline, " ", "    NAME" + Blanks(16) + "ATTACK",
                          kSeparator, "  Bob" + Blanks(17) + "30", "  Dee" + Blanks(17) + "20",
                          "  Ann" + Blanks(17) + "10", "  Cid" + Blanks(17) + "10", " "));
  const std::vector<std::string> ansi = t_.Lines("STRONG.ANS");
  ASSERT_EQ(ansi.size(), 11u);
  EXPECT_EQ(ansi[1],
            Blanks(16) + RenderAnsi("`%Legend of the Red Dragon - `!Strongest Players").str());
  EXPECT_EQ(ansi[4], RenderAnsi("`2    NAME" + Blanks(16) + "`@ATTACK").str());
  EXPECT_EQ(ansi[6], RenderAnsi("  `2`!Bob" + Blanks(17) + "`!30`%").str());
  EXPECT_THAT(t_.Read("STRONG.htm"), ::testing::HasSubstr("<TITLE> Strongest Players </TITLE>"));
  // The order stays for what follows, the display names moved with their records.
  EXPECT_THAT(Names(), ElementsAre("`%Bob", "Dee", "Ann", "Cid"));
  EXPECT_EQ(t_.run.players.displayNames[0], bob);
}

TEST_F(ScriptBulletinTest, ALongListNameGetsNoIndent) {
  const std::string name(60, 'L');
  WriteScriptBulletin(t_.run, Settings("LEVEL", "NAME", name));
  EXPECT_EQ(t_.Lines("STRONG.ASC").at(1), "Legend of the Red Dragon - " + name);
}

TEST_F(ScriptBulletinTest, AnEmptyTableGetsTheFrameAndTheHeaderOnly) {
  t_.SetPlayers({});
  WriteScriptBulletin(t_.run, Settings("LEVEL", ""));
  EXPECT_THAT(t_.Lines("STRONG.ASC"),
              ElementsAre(" ", Blanks(16) + "Legend of the Red Dragon - Strongest Players", kByline,
                          " ", "", kSeparator, " "));
}

TEST_F(ScriptBulletinTest, OrdersGoldBeforeItIsClearedAndLeavesItCleared) {
  PlayerSpec owing = Player("Owe", 0);
  owing.gold = -5;
  PlayerSpec none = Player("Nil", 0);
  PlayerSpec some = Player("Has", 0);
  some.gold = 3;
  t_.SetPlayers({owing, none, some});
  WriteScriptBulletin(t_.run, Settings("GOLD", "NAME,GOLD"));
  EXPECT_THAT(Rows(), ElementsAre("  Has" + Blanks(17) + "3", "  Nil" + Blanks(17) + "0",
                                  "  Owe" + Blanks(17) + "0"));
  EXPECT_EQ(t_.run.players.records[2].gold(), 0);
}

TEST_F(ScriptBulletinTest, TotalGoldBeyondTheSignedRangeSortsBelowPositiveTotals) {
  PlayerSpec rich = Player("Rich", 0);
  rich.gold = 2000000000;
  rich.bank = 2000000000;
  PlayerSpec modest = Player("Modest", 0);
  modest.bank = 10;
  t_.SetPlayers({rich, modest});
  WriteScriptBulletin(t_.run, Settings("ALLGOLD", "NAME,ALLGOLD"));
  EXPECT_THAT(Rows(),
              ElementsAre("  Modest" + Blanks(14) + "10", "  Rich" + Blanks(16) + "2+ Billion"));
}

TEST_F(ScriptBulletinTest, TakesAPauseStepAfterEachRow) {
  t_.config[kPauseCodesSlot].enabled = true;
  t_.config[kBbsSoftwareSlot].path = "Ezycom";
  std::vector<PlayerSpec> players;
  for (int n = 0; n < 19; ++n) players.push_back(Player("P" + std::to_string(n), 0));
  t_.SetPlayers(players);
  WriteScriptBulletin(t_.run, Settings("LEVEL", "NAME"));
  const std::vector<std::string> rows = Rows();
  ASSERT_EQ(rows.size(), 20u);
  EXPECT_EQ(rows[17], "  P17");
  EXPECT_EQ(rows[18], PauseCodeLinesFor("Ezycom")->plain);
  EXPECT_EQ(rows[19], "  P18");
}

}  // namespace
}  // namespace veldrank
