// The seven rankings after PLAYER RANKINGS, written by the built program: the
// exact bytes of their files, and the order of ties that each leaves to the next,
// which depends on which rankings ran before it.
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/bulletin_texts.h"
#include "tests/e2e/harness.h"

namespace veldrank::e2e {
namespace {

using ::testing::ElementsAreArray;

// ANSI colours of the codes used below.
const std::string kWhite = "\033[1;37m";      // `%
const std::string kMagenta = "\033[1;35m";    // `#
const std::string kYellow = "\033[1;33m";     // `$
const std::string kCyan = "\033[1;36m";       // `!
const std::string kGreen = "\033[1;32m";      // `0
const std::string kRed = "\033[1;31m";        // `@
const std::string kDarkGreen = "\033[0;32m";  // `2
const std::string kBrown = "\033[0;33m";      // `6
const std::string kBlue = "\033[1;34m";       // `9

std::string S(int count) { return std::string(static_cast<std::size_t>(count), ' '); }

// Eight players in experience order Ann, Bob, Cid, Dee (Cid and Dee equal, file
// order), Eve, Fay, Gus, Hal. Ties: charm Bob/Cid and Gus/Hal; knight points
// Cid/Dee; mystic points Bob/Eve/Gus; thief points Ann/Gus; wins Ann/Bob/Dee;
// strength and defence Ann/Dee and Fay/Gus/Hal; gold Dee/Fay, both past 2 billion
// and wrapping. Bob's strength and defence wrap past 16 bits. Eve and Hal are in no
// guild; Eve's negative gold is never zeroed, Ann's and Gus's are by THIEVING.
const std::string kGame = Fixture("rankings");

struct Bulletin {
  int slot;
  const char* base;
  const char* screenName;
  const char* pageTitle;
};
const Bulletin kBulletins[] = {
    {1, "ROMANTIC", "ROMANTIC WARRIORS", "ROMANTIC WARRIORS"},
    {2, "KNIGHTS", "DEATH KNIGHT RANKINGS", "DEATH KNIGHT RANKINGS"},
    {3, "MYSTICS", "MYSTICAL RANKINGS", "MYSTICAL RANKINGS"},
    {4, "THIEVES", "THIEVING RANKINGS", "Thieves Rankings"},
    {5, "SLAYERS", "THE DRAGON SLAYERS", "THE DRAGON SLAYERS"},
    {7, "SUPER", "SUPER WARRIORS", "SUPER WARRIORS"},
    {8, "MONEY", "MONEY GRABBERS", "MONEY GRABBERS"},
};

// The configuration with the given bulletin slots on.
Slots Enabled(const Sandbox& box, const std::set<int>& slots, bool html) {
  Slots config = DefaultSlots(box.game());
  config[0].path = box.bulletins() + "/TOP";
  for (const Bulletin& bulletin : kBulletins) {
    config[static_cast<std::size_t>(bulletin.slot)].path = box.bulletins() + "/" + bulletin.base;
  }
  for (int slot : slots) config[static_cast<std::size_t>(slot)].enabled = true;
  config[20] = {html, html ? "HTML TRUE" : "HTML FALSE"};
  return config;
}

std::string Header(int indent, const std::string& title, const std::string& heads) {
  return Crlf({" ", S(indent) + "Legend of the Red Dragon - " + title, kByline, " ",
               "    NAME" + S(18) + heads, kSeparator});
}

TEST(RankingsRunTest, AllEightInTheirOrderEachLeavingItsOrderToTheNext) {
  Sandbox box;
  box.BuildGame(kGame);
  box.WriteConfig(Enabled(box, {0, 1, 2, 3, 4, 5, 7, 8}, true));
  const Snapshot gameBefore = Sandbox::SnapshotOf(box.game());

  const RunResult result = box.Run();
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_THAT(result.Lines(), ElementsAreArray(std::vector<std::string>{
                                  "  VeldRank v2.30:  Officially released on:  March 31th, 2009.",
                                  "  Compile date:  March 31, 2009.",
                                  "  Reading in LORD players ...",
                                  "    Writing \"PLAYER RANKINGS\" bulletin ...",
                                  "    Writing \"ROMANTIC WARRIORS\" bulletin ...",
                                  "    Writing \"DEATH KNIGHT RANKINGS\" bulletin ...",
                                  "    Writing \"MYSTICAL RANKINGS\" bulletin ...",
                                  "    Writing \"THIEVING RANKINGS\" bulletin ...",
                                  "    Writing \"THE DRAGON SLAYERS\" bulletin ...",
                                  "    Writing \"SUPER WARRIORS\" bulletin ...",
                                  "    Writing \"MONEY GRABBERS\" bulletin ...",
                                  "",
                                  "  Processing VeldRank RHP Script files ...",
                                  "",
                                  "  VELDRANK has created/updated your HTML Bulletin Files. ",
                              }));
  const auto file = [&box](const std::string& name) {
    return Sandbox::ReadFile(box.bulletins() + "/" + name);
  };

  // By charm from the experience order: Bob before Cid, Gus before Hal.
  EXPECT_EQ(
      file("ROMANTIC.ASC"),
      Header(16, "ROMANTIC WARRIORS", "EXPERIENCE      LEVEL  KIDS    LAYS   CHARM") +
          Crlf({
              "F T Fay" + S(29) + "900" + S(4) + "2" + S(10) + "0" + S(6) + "0" + S(6) + "50",
              "F Dee" + S(27) + "3,000" + S(4) + "3" + S(10) + "0" + S(6) + "0" + S(6) + "40",
              "  D Bob" + S(27) + "4,000" + S(4) + "4" + S(10) + "0" + S(6) + "0" + S(6) + "30",
              "  M Cid" + S(27) + "3,000" + S(4) + "3" + S(10) + "0" + S(6) + "0" + S(6) + "30",
              "F T Ann" + S(27) + "5,000" + S(4) + "5" + S(10) + "1" + S(6) + "2" + S(6) + "10",
              "F Eve" + S(27) + "1,000" + S(4) + "2" + S(10) + "0" + S(6) + "0" + S(7) + "5",
              "  T Gus" + S(29) + "800" + S(4) + "1" + S(10) + "0" + S(6) + "0" + S(7) + "0",
              "  Hal" + S(29) + "700" + S(4) + "1" + S(10) + "0" + S(6) + "0" + S(7) + "0",
              " ",
          }));

  // By knight points from the charm order: Dee before Cid. Hal's -3 is not listed.
  EXPECT_EQ(file("KNIGHTS.ASC"),
            Header(14, "DEATH KNIGHT RANKINGS", "EXPERIENCE      SKILL   KILLS   WEAPON NAME") +
                Crlf({
                    "F Eve" + S(27) + "1,000" + S(6) + "20" + S(3) + "1,234" + S(3) + "Club",
                    "F Dee" + S(27) + "3,000" + S(7) + "5" + S(7) + "0" + S(3) + "Wand",
                    "  M Cid" + S(27) + "3,000" + S(7) + "5" + S(7) + "0" + S(3) + "Stick",
                    "  D Bob" + S(27) + "4,000" + S(6) + "-3" + S(7) + "7" + S(3) + "Axe",
                    " ",
                }));

  // By mystic points from the knight order: Eve, Gus, Bob; Cid is a member without points.
  EXPECT_EQ(file("MYSTICS.ASC"),
            Header(16, "MYSTICAL RANKINGS", "EXPERIENCE     SKILL   GEMS     ARMOUR NAME") +
                Crlf({
                    "F Dee" + S(27) + "3,000" + S(4) + "110" + S(4) + "1,500" + S(3) + "Cloak",
                    "F Eve" + S(27) + "1,000" + S(6) + "5" + S(8) + "0" + S(3) + "Rags",
                    "  T Gus" + S(29) + "800" + S(6) + "5" + S(8) + "0" + S(3) + "Vest",
                    "  D Bob" + S(27) + "4,000" + S(6) + "5" + S(8) + "0" + S(3) + "Mail",
                    "  M Cid" + S(27) + "3,000" + S(6) + "0" + S(6) + "12" + S(3) + "Robe",
                    " ",
                }));

  // By thief points from the mystic order: Gus before Ann; negative amounts count as 0.
  const std::vector<std::string> thieves = {
      " ",
      " ",
      S(16) + "Legend of the Red Dragon - THIEVING RANKINGS",
      kByline,
      " ",
      "    NAME" + S(18) + "EXPERIENCE         SKILL   TOTAL GOLD",
      kSeparator,
      "  T Gus" + S(29) + "800" + S(6) + "45" + S(14) + "1,000",
      "F T Ann" + S(27) + "5,000" + S(6) + "45" + S(17) + "10",
      "F T Fay" + S(29) + "900" + S(16) + "0" + S(6) + "2+ Billion",
      " ",
  };
  EXPECT_EQ(file("THIEVES.ASC"), Crlf(thieves));
  EXPECT_EQ(
      file("THIEVES.ANS"),
      Crlf({
          " ",
          " ",
          S(16) + kWhite + "Legend of the Red Dragon - " + kMagenta + "THIEVES RANKINGS",
          S(24) + kYellow + "VeldRank v2.30 " + kWhite + "by " + kCyan + "the VeldRank developers",
          " ",
          kYellow + "    NAME" + S(18) + "EXPERIENCE         SKILL   TOTAL GOLD",
          kGreen + kSeparator,
          "  " + kBlue + "T " + kBrown + "Gus" + S(29) + kWhite + "800" + kWhite + S(6) + "45" +
              kWhite + S(14) + "1,000" + kWhite,
          kMagenta + "F " + kBlue + "T " + kBrown + "Ann" + S(27) + kWhite + "5,000" + kWhite +
              S(6) + "45" + kWhite + S(17) + "10" + kWhite,
          kMagenta + "F " + kBlue + "T " + kBrown + "Fay" + S(29) + kDarkGreen + "900" + kWhite +
              S(16) + "0" + kRed + S(6) + "2+ Billion" + kWhite,
          " ",
      }));

  // By wins from the thief order: Ann, Dee, Bob.
  const std::string slayerHeads = "HEROIC   KNIGHT  MYSTIC  THIEF   SKILLS  ";
  const std::string slayerHeads2 = "DEEDS    POINTS  POINTS  POINTS  MASTERED";
  EXPECT_EQ(
      file("SLAYERS.ASC"),
      Crlf({
          " ",
          S(16) + "Legend of the Red Dragon - THE DRAGON SLAYERS",
          kByline,
          " ",
          "    NAME" + S(18) + slayerHeads,
          S(26) + slayerHeads2,
          kSeparator,
          "F Eve" + S(20) + "2" + S(7) + "20" + S(6) + "5" + S(7) + "-3" + S(6) + "none  " + S(4),
          "F T Ann" + S(20) + "1" + S(7) + "0" + S(7) + "0" + S(7) + "45" + S(6) + "    T " + S(4),
          "F Dee" + S(20) + "1" + S(7) + "5" + S(7) + "110" + S(5) + "0" + S(6) + "  M   " + S(4),
          "  D Bob" + S(20) + "1" + S(7) + "-3" + S(7) + "5" + S(7) + "0" + S(6) + "none  " + S(4),
          " ",
      }));
  EXPECT_EQ(
      file("SLAYERS.ANS"),
      Crlf({
          " ",
          S(16) + kWhite + "Legend of the Red Dragon - " + kMagenta + "THE DRAGON SLAYERS",
          S(24) + kYellow + "VeldRank v2.30 " + kWhite + "by " + kCyan + "the VeldRank developers",
          " ",
          kYellow + "    NAME" + S(18) + slayerHeads,
          kYellow + S(26) + slayerHeads2,
          kGreen + kSeparator,
          kMagenta + "F " + kBrown + "Eve" + S(20) + kWhite + "2" + kWhite + S(7) + "20" + kWhite +
              S(6) + "5" + kWhite + S(7) + "-3" + kWhite + S(6) + kGreen + "none  " + S(4) + kWhite,
          kMagenta + "F " + kBlue + "T " + kBrown + "Ann" + S(20) + kWhite + "1" + kWhite + S(7) +
              "0" + kWhite + S(7) + "0" + kWhite + S(7) + "45" + kWhite + S(6) + kWhite + "    T " +
              S(4) + kWhite,
          kMagenta + "F " + kBrown + "Dee" + S(20) + kWhite + "1" + kWhite + S(7) + "5" + kWhite +
              S(7) + "110" + kWhite + S(5) + "0" + kWhite + S(6) + kWhite + "  M   " + S(4) +
              kWhite,
          "  " + kGreen + "D " + kBrown + "Bob" + S(20) + kWhite + "1" + kWhite + S(7) + "-3" +
              kWhite + S(7) + "5" + kWhite + S(7) + "0" + kWhite + S(6) + "none  " + S(4) + kWhite,
          " ",
      }));

  // By strength and defence from the wins order: Ann before Dee, Gus before Fay; Bob's
  // 40000 wraps to -25536 and comes last.
  EXPECT_EQ(file("SUPER.ASC"),
            Header(18, "SUPER WARRIORS", "EXPERIENCE     LEVEL    STRENGTH  DEFENSE") +
                Crlf({
                    "F T Ann" + S(27) + "5,000" + S(5) + "5" + S(8) + "100" + S(7) + "100",
                    "F Dee" + S(27) + "3,000" + S(5) + "3" + S(8) + "150" + S(8) + "50",
                    "  M Cid" + S(27) + "3,000" + S(5) + "3" + S(9) + "50" + S(8) + "50",
                    "F Eve" + S(27) + "1,000" + S(5) + "2" + S(9) + "10" + S(8) + "10",
                    "  T Gus" + S(29) + "800" + S(5) + "1" + S(10) + "0" + S(9) + "0",
                    "F T Fay" + S(29) + "900" + S(5) + "2" + S(10) + "0" + S(9) + "0",
                    "  Hal" + S(29) + "700" + S(5) + "1" + S(10) + "0" + S(9) + "0",
                    "  D Bob" + S(27) + "4,000" + S(5) + "4" + S(5) + "20,000" + S(4) + "20,000",
                    " ",
                }));

  // By gold and bank: the amounts THIEVING zeroed show 0, Eve's stays negative; Dee's
  // and Fay's 2,200,000,000 wrap to a negative key, Dee first from the strength order.
  EXPECT_EQ(file("MONEY.ASC"),
            Header(18, "MONEY GRABBERS", "EXPERIENCE       BANK GOLD        GOLD IN HAND") +
                Crlf({
                    "  T Gus" + S(29) + "800" + S(16) + "0" + S(12) + "1,000",
                    "  D Bob" + S(27) + "4,000" + S(16) + "0" + S(14) + "300",
                    "  M Cid" + S(27) + "3,000" + S(14) + "200" + S(16) + "0",
                    "  Hal" + S(29) + "700" + S(15) + "50" + S(15) + "50",
                    "F T Ann" + S(27) + "5,000" + S(15) + "10" + S(16) + "0",
                    "F Eve" + S(27) + "1,000" + S(16) + "0" + S(11) + "-1,500",
                    "F Dee" + S(27) + "3,000" + S(6) + "200,000,000" + S(4) + "2,000,000,000",
                    "F T Fay" + S(29) + "900" + S(6) + "200,000,000" + S(4) + "2,000,000,000",
                    " ",
                }));

  // Each page from its plain file, with its own title.
  for (const Bulletin& bulletin : kBulletins) {
    SCOPED_TRACE(bulletin.base);
    const std::string plain = file(std::string(bulletin.base) + ".ASC");
    const std::string page = file(std::string(bulletin.base) + ".htm");
    EXPECT_EQ(page, "<HTML>\r\n<TITLE> " + std::string(bulletin.pageTitle) +
                        " </TITLE>\r\n<BODY>\r\n \r\n<PRE>\r\n" + plain +
                        "</PRE>\r\n \r\n</BODY>\r\n</HTML>\r\n");
  }
  // Three files for each of the eight, no lock file, the game as it was.
  EXPECT_EQ(Sandbox::SnapshotOf(box.bulletins()).size(), 24u);
  EXPECT_EQ(Sandbox::SnapshotOf(box.game()), gameBefore);
}

// The players of a bulletin's rows, in the order written.
std::vector<std::string> ListedNames(const std::string& plainFile) {
  std::vector<std::string> names;
  std::size_t start = 0;
  for (std::size_t end; (end = plainFile.find("\r\n", start)) != std::string::npos;
       start = end + 2) {
    const std::string line = plainFile.substr(start, end - start);
    for (const char* name : {"Ann", "Bob", "Cid", "Dee", "Eve", "Fay", "Gus", "Hal"}) {
      if (line.find(name) != std::string::npos && line.find(name) < 8) names.push_back(name);
    }
  }
  return names;
}

TEST(RankingsRunTest, TiesFallInTheOrderTheRankingsBeforeLeft) {
  const struct Case {
    std::set<int> enabled;
    const char* base;  // the bulletin looked at
    std::vector<std::string> names;
  } cases[] = {
      {{2}, "KNIGHTS", {"Eve", "Cid", "Dee", "Bob"}},     // experience order
      {{1, 2}, "KNIGHTS", {"Eve", "Dee", "Cid", "Bob"}},  // charm order
      {{3}, "MYSTICS", {"Dee", "Bob", "Eve", "Gus", "Cid"}},
      {{2, 3}, "MYSTICS", {"Dee", "Eve", "Gus", "Bob", "Cid"}},  // knight order
      {{4}, "THIEVES", {"Ann", "Gus", "Fay"}},
      {{3, 4}, "THIEVES", {"Gus", "Ann", "Fay"}},  // mystic order
      {{5}, "SLAYERS", {"Eve", "Ann", "Bob", "Dee"}},
      {{1, 5}, "SLAYERS", {"Eve", "Dee", "Bob", "Ann"}},
      {{0, 1, 2, 3, 4, 5}, "SLAYERS", {"Eve", "Ann", "Dee", "Bob"}},
      {{7}, "SUPER", {"Ann", "Dee", "Cid", "Eve", "Fay", "Gus", "Hal", "Bob"}},
      {{1, 7}, "SUPER", {"Dee", "Ann", "Cid", "Eve", "Fay", "Gus", "Hal", "Bob"}},
      {{4, 7}, "SUPER", {"Ann", "Dee", "Cid", "Eve", "Gus", "Fay", "Hal", "Bob"}},
      {{8}, "MONEY", {"Gus", "Bob", "Cid", "Hal", "Ann", "Eve", "Dee", "Fay"}},
      {{1, 8}, "MONEY", {"Gus", "Bob", "Cid", "Hal", "Ann", "Eve", "Fay", "Dee"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.base + ::testing::PrintToString(c.enabled));
    Sandbox box;
    box.BuildGame(kGame);
    box.WriteConfig(Enabled(box, c.enabled, false));
    ASSERT_EQ(box.Run().exitCode, 0);
    EXPECT_EQ(ListedNames(Sandbox::ReadFile(box.bulletins() + "/" + c.base + ".ASC")), c.names);
  }
}

// Without THIEVING before it, MONEY GRABBERS shows the negative amounts as they stand.
TEST(RankingsRunTest, MoneyGrabbersShowsNegativeGoldThatThievingDidNotZero) {
  Sandbox box;
  box.BuildGame(kGame);
  box.WriteConfig(Enabled(box, {8}, false));
  ASSERT_EQ(box.Run().exitCode, 0);
  const std::string money = Sandbox::ReadFile(box.bulletins() + "/MONEY.ASC");
  EXPECT_NE(money.find("\r\n  T Gus" + S(29) + "800" + S(13) + "-200" + S(12) + "1,000\r\n"),
            std::string::npos);
  EXPECT_NE(money.find("\r\nF T Ann" + S(27) + "5,000" + S(15) + "10" + S(15) + "-5\r\n"),
            std::string::npos);
}

}  // namespace
}  // namespace veldrank::e2e
