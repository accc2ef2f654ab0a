// PLAYER RANKINGS written by the built program: the exact bytes of its .ANS,
// .ASC and .htm files, its screen lines, and the stops on file errors.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/bulletin_texts.h"
#include "tests/e2e/harness.h"

namespace veldrank::e2e {
namespace {

// In file order: a male player of no class, a deleted record, Ann the female Thief.
const std::string kGame = Fixture("player_rankings");

Slots RankingsOnly(const Sandbox& box, bool html) {
  Slots slots = DefaultSlots(box.game());
  slots[0] = {true, box.bulletins() + "/TOP"};
  slots[20] = {html, html ? "HTML TRUE" : "HTML FALSE"};
  return slots;
}

TEST(PlayerRankingsRunTest, WritesTheRankingsAndItsPage) {
  Sandbox box;
  box.BuildGame(kGame);
  box.WriteConfig(RankingsOnly(box, true));
  const Snapshot gameBefore = Sandbox::SnapshotOf(box.game());

  const RunResult result = box.Run();
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.Lines(), (std::vector<std::string>{
                                "  VeldRank v2.30:  Officially released on:  March 31th, 2009.",
                                "  Compile date:  March 31, 2009.",
                                "  Reading in LORD players ...",
                                "    Writing \"PLAYER RANKINGS\" bulletin ...",
                                "",
                                "  Processing VeldRank RHP Script files ...",
                                "",
                                "  VELDRANK has created/updated your HTML Bulletin Files. ",
                            }));

  const std::string annPlain =
      "F T Ann" + std::string(23, ' ') + "1,234,567     12        T " + "    Alive    Horse  ";
  const std::string bobPlain =
      "  Bob" + std::string(29, ' ') + "500      3    none      Dead " + "    On Foot";
  const std::vector<std::string> plain = {
      " ",
      std::string(17, ' ') + "Legend of the Red Dragon - WARRIORS RANKINGS",
      std::string(24, ' ') + "VeldRank v2.30 by the VeldRank developers",
      " ",
      "    NAME                  EXPERIENCE      LEVEL   MASTERED  STATUS   TRAVEL",
      kSeparator,
      annPlain,
      bobPlain,
      " ",
  };
  EXPECT_EQ(Sandbox::ReadFile(box.bulletins() + "/TOP.ASC"), Crlf(plain));
  EXPECT_EQ(
      Sandbox::ReadFile(box.bulletins() + "/TOP.ANS"),
      Crlf({
          " ",
          std::string(17, ' ') + "\033[1;37mLegend of the Red Dragon - \033[1;35mWARRIORS RANKINGS",
          std::string(24, ' ') +
              "\033[1;33mVeldRank v2.30 \033[1;37mby \033[1;36mthe VeldRank developers",
          " ",
          "\033[1;33m    NAME                  EXPERIENCE      LEVEL   MASTERED  STATUS  TRAVEL",
          "\033[1;32m" + kSeparator,
          "\033[1;35mF \033[1;34mT \033[0;33mAnn" + std::string(23, ' ') +
              "\033[1;37m1,234,567\033[1;37m     12    \033[1;37m    T     \033[1;37mAlive"
              "    \033[1;32mHorse  \033[1;37m",
          "  \033[0;33mBob" + std::string(29, ' ') +
              "\033[1;37m500\033[1;37m      3    none      \033[1;31mDead     "
              "\033[1;37mOn Foot\033[1;37m",
          " ",
      }));
  std::vector<std::string> page = {"<HTML>", "<TITLE> PLAYER RANKINGS </TITLE>", "<BODY>", " ",
                                   "<PRE>"};
  page.insert(page.end(), plain.begin(), plain.end());
  page.insert(page.end(), {"</PRE>", " ", "</BODY>", "</HTML>"});
  EXPECT_EQ(Sandbox::ReadFile(box.bulletins() + "/TOP.htm"), Crlf(page));

  // Nothing else was written: no lock file anywhere, the game as it was.
  const Snapshot bulletins = Sandbox::SnapshotOf(box.bulletins());
  EXPECT_EQ(bulletins.size(), 3u);
  EXPECT_EQ(Sandbox::SnapshotOf(box.game()), gameBefore);
}

TEST(PlayerRankingsRunTest, RenegadePauseCodesInAFiftyRowBulletin) {
  Sandbox box;
  std::string game;
  for (int n = 0; n < 50; ++n) {
    game += "[player]\nname = P" + std::to_string(n) +
            "\nexperience = " + std::to_string(1000 - n) + "\n";
  }
  box.BuildGame(game);
  Slots slots = RankingsOnly(box, false);
  slots[9].enabled = true;
  slots[19].path = "Renegade";
  box.WriteConfig(slots);
  ASSERT_EQ(box.Run().exitCode, 0);
  const std::string plain = Sandbox::ReadFile(box.bulletins() + "/TOP.ASC");
  const std::string ansi = Sandbox::ReadFile(box.bulletins() + "/TOP.ANS");
  for (const std::string* file : {&plain, &ansi}) {
    // Header 6 lines, pause lines after rows 18 and 41: lines 25 and 49 of 59.
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = file->find("\r\n", start)) != std::string::npos; start = end + 2) {
      lines.push_back(file->substr(start, end - start));
    }
    ASSERT_EQ(lines.size(), 59u);
    for (std::size_t n = 0; n < lines.size(); ++n) {
      EXPECT_EQ(lines[n] == "%PA", n == 24 || n == 48) << "line " << n + 1;
    }
  }
}

TEST(PlayerRankingsRunTest, FileErrorsStopTheRunWithTheErrorNumber) {
  const struct Case {
    std::string base;  // below the bulletins folder
    bool makeAnsiADirectory;
    int code;
    std::string line;  // after the bulletins folder's path
  } cases[] = {
      {"/nowhere/TOP", false, 2,
       "Runtime error 2 creating lock file {}/nowhere/TOP.ANX: No such file or directory"},
      {"/TOP", true, 21, "Runtime error 21 creating {}/TOP.ANS: Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.base);
    Sandbox box;
    box.BuildGame(kGame);
    Slots slots = RankingsOnly(box, true);
    slots[0].path = box.bulletins() + c.base;
    box.WriteConfig(slots);
    if (c.makeAnsiADirectory) Sandbox::MakeDirectory(box.bulletins() + "/TOP.ANS");

    const RunResult result = box.Run();
    EXPECT_EQ(result.exitCode, c.code);
    std::string line = c.line;
    line.replace(line.find("{}"), 2, box.bulletins());
    ASSERT_FALSE(result.Lines().empty());
    EXPECT_EQ(result.Lines().back(), line);
    // It never looks like success.
    EXPECT_EQ(result.out.find("HTML Bulletin Files"), std::string::npos);
    EXPECT_EQ(result.out.find("Processing"), std::string::npos);
  }
}

TEST(PlayerRankingsRunTest, BulletinsBeforeAFailingOneStayComplete) {
  Sandbox box;
  box.BuildGame(kGame);
  Slots slots = RankingsOnly(box, true);
  slots[1] = {true, box.bulletins() + "/nowhere/ROMANTIC"};
  box.WriteConfig(slots);
  const RunResult result = box.Run();
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.Lines().back(), "Runtime error 2 creating lock file " + box.bulletins() +
                                       "/nowhere/ROMANTIC.ANX: No such file or directory");
  const Snapshot written = Sandbox::SnapshotOf(box.bulletins());
  EXPECT_EQ(written.size(), 3u);  // TOP.ANS, TOP.ASC and TOP.htm, no lock file
  const std::string plain = written.at("TOP.ASC");
  EXPECT_EQ(plain.substr(plain.size() - 5), "\r\n \r\n");
  EXPECT_NE(written.at("TOP.htm").find("</HTML>\r\n"), std::string::npos);
}

TEST(PlayerRankingsRunTest, StaleLockOfTheAnsiFileIsRemovedAfterTheWait) {
  Sandbox box;
  box.BuildGame(kGame);
  box.WriteConfig(RankingsOnly(box, false));
  Sandbox::WriteFile(box.bulletins() + "/TOP.ANX", "");
  const RunResult result = box.Run();
  EXPECT_EQ(result.exitCode, 0);
  const Snapshot bulletins = Sandbox::SnapshotOf(box.bulletins());
  EXPECT_EQ(bulletins.count("TOP.ANX"), 0u);
  EXPECT_EQ(bulletins.count("TOP.ANS"), 1u);
  EXPECT_EQ(bulletins.count("TOP.ASC"), 1u);
}

}  // namespace
}  // namespace veldrank::e2e
