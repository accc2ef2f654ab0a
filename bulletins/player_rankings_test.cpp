#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "bulletins/bulletins.h"
#include "render/colour.h"
#include "testing/bulletin_test_run.h"
#include "tests/bulletin_texts.h"

namespace veldrank {
namespace {

using ::testing::ElementsAre;

class PlayerRankingsTest : public ::testing::Test {
 protected:
  PlayerRankingsTest() { t_.config[0].path = t_.dir / "TOP"; }

  // The rows of the bulletin written for these players, as the .ASC and .ANS files hold them.
  void Write(const std::vector<PlayerSpec>& players) {
    t_.SetPlayers(players);
    WritePlayerRankings(t_.run);
  }
  std::vector<std::string> PlainRows() { return Rows("TOP.ASC"); }
  std::vector<std::string> AnsiRows() { return Rows("TOP.ANS"); }
  std::vector<std::string> Rows(const std::string& file) {
    std::vector<std::string> lines = t_.Lines(file);
    return std::vector<std::string>(lines.begin() + 6, lines.end() - 1);
  }

  static PlayerSpec Ann() {
    PlayerSpec ann;
    ann.name = "Ann";
    ann.sex = 5;
    ann.playerClass = 3;
    ann.experience = 1234567;
    ann.level = 12;
    ann.thiefSkill = 45;
    ann.knightSkill = 19;
    ann.horse = 1;
    return ann;
  }

  TestRun t_;
};

TEST_F(PlayerRankingsTest, EmptyTableGivesSevenLinesInEachFile) {
  Write({});
  EXPECT_THAT(
      t_.Lines("TOP.ASC"),
      ElementsAre(" ", std::string(17, ' ') + "Legend of the Red Dragon - WARRIORS RANKINGS",
                  std::string(24, ' ') + "VeldRank v2.30 by the VeldRank developers", " ",
                  "    NAME                  EXPERIENCE      LEVEL   MASTERED  STATUS   TRAVEL",
                  kSeparator, " "));
  EXPECT_THAT(
      t_.Lines("TOP.ANS"),
      ElementsAre(
          " ",
          std::string(17, ' ') + "\033[1;37mLegend of the Red Dragon - \033[1;35mWARRIORS RANKINGS",
          std::string(24, ' ') +
              "\033[1;33mVeldRank v2.30 \033[1;37mby \033[1;36mthe VeldRank developers",
          " ",
          "\033[1;33m    NAME                  EXPERIENCE      LEVEL   MASTERED  STATUS  "
          "TRAVEL",
          "\033[1;32m" + kSeparator, " "));
  EXPECT_THAT(t_.console.lines, ElementsAre("    Writing \"PLAYER RANKINGS\" bulletin ..."));
}

TEST_F(PlayerRankingsTest, FemaleThiefAnnRow) {
  Write({Ann()});
  const std::string plain = "F T Ann" + std::string(23, ' ') + "1,234,567" + std::string(5, ' ') +
                            "12" + std::string(4, ' ') + "    T " + std::string(4, ' ') + "Alive" +
                            std::string(4, ' ') + "Horse  ";
  ASSERT_EQ(plain.size(), 76u);
  EXPECT_THAT(PlainRows(), ElementsAre(plain));
  // The T in white; the experience ends in column 39, under the header's EXPERIENCE.
  EXPECT_THAT(AnsiRows(), ElementsAre(RenderAnsi("`#F `9T `6Ann" + std::string(23, ' ') +
                                                 "`%1,234,567`%     12    `%    T     `%Alive    "
                                                 "`0Horse  `%")
                                          .str()));
  EXPECT_EQ(plain.find("Alive"), std::string(t_.Lines("TOP.ASC")[4]).find("STATUS"));
  EXPECT_EQ(plain.find("Horse"), std::string(t_.Lines("TOP.ASC")[4]).find("TRAVEL"));
  EXPECT_EQ(plain.find("1,234,567") + 9, 39u);
}

TEST_F(PlayerRankingsTest, StatusTravelAndAlignmentPieces) {
  std::vector<PlayerSpec> players(4);
  players[0].name = "Bob";
  players[0].dead = 5;
  players[1].name = "Bob";
  players[1].dead = 3;         // no status word: the row is five characters shorter
  players[1].horse = 2;        // no travel word
  players[2].name = "`%Seth";  // the alignment counts the name as shown, without its codes
  players[2].experience = 12;
  players[3].name = "Ulrich von Lichtenau";  // 20 characters and the widest number
  players[3].experience = -2147483647 - 1;
  players[3].level = -5;
  Write(players);
  EXPECT_THAT(
      PlainRows(),
      ElementsAre("  Bob" + std::string(31, ' ') + "0      1    none      Dead     On Foot",
                  "  Bob" + std::string(31, ' ') + "0      1    none          ",
                  "  Seth" + std::string(29, ' ') + "12      1    none      Alive    On Foot",
                  "  Ulrich von Lichtenau -2,147,483,648     -5    none      Alive    On Foot"));
}

}  // namespace
}  // namespace veldrank
