#include "setup/bulletin_lists.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "context/config_table.h"
#include "render/format.h"
#include "testing/setup_test_run.h"

namespace veldrank {
namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

// A list row as shown: the label filling 27 columns, Yes/No, the lead and the path.
std::string Row(const std::string& label, bool used, const std::string& lead,
                const std::string& path) {
  return label + std::string(27 - label.size(), ' ') + (used ? "Yes" : "No ") + lead + path;
}

// The `count` lines from the first one equal to `first` (fewer at the end).
Lines LinesFrom(const Lines& screen, const std::string& first, std::size_t count) {
  for (std::size_t i = 0; i < screen.size(); ++i) {
    if (screen[i] != first) continue;
    const std::size_t end = std::min(screen.size(), i + count);
    return Lines(screen.begin() + static_cast<long>(i), screen.begin() + static_cast<long>(end));
  }
  return {};
}

const Lines kFooter = {
    "(Q) - EXIT AND SAVE",
    "",
    "  Type menu code wanted, and then press the ENTER key.",
    "",
    "Your choice [Q]>>>---> Q",
    "",
    "  Returning to Main Menu in 2 seconds.",
};

TEST(BulletinListTest, List1Screen) {
  SetupTestRun t;
  for (int slot = 0; slot < kConfigSlotCount; ++slot) t.run.config[slot].path = "- NOT USED -";
  t.run.config[1] = {true, "C:\\VELDRANK\\ROMANTIC"};
  t.run.config[10] = {true, "C:\\VELDRANK\\WHERE"};
  t.keyboard.Keys("q");
  RunBuiltInBulletinList(t.run);
  const std::string off = "- NOT USED -";
  Lines expected = {
      "",
      "  VeldRank:  Bulletins Setup Module #1",
      "  Bulletins List #1",
      "-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-",
      "    Bulletin Name          Used?    Path and Name to ANSI/ASCII files",
      Row("(1)  PLAYER RANKINGS", false, "      ", off),
      Row("(2)  ROMANTIC WARRIORS", true, "      ", "C:\\VELDRANK\\ROMANTIC"),
      Row("(3)  DEATH KNIGHT RANKINGS", false, "      ", off),
      Row("(4)  MYSTICAL RANKINGS", false, "      ", off),
      Row("(5)  THIEVING RANKINGS", false, "      ", off),
      Row("(6)  THE DRAGON SLAYERS", false, "      ", off),
      Row("(7)  MARRIAGE LISTING", false, "      ", off),
      Row("(8)  SUPER WARRIORS", false, "      ", off),
      Row("(9)  MONEY GRABBERS", false, "      ", off),
      Row("(10) WHERE ARE THEY?", true, "      ", "C:\\VELDRANK\\WHERE"),
      Row("(11) IGMS INSTALLED", false, "      ", off),
  };
  expected.insert(expected.end(), kFooter.begin(), kFooter.end());
  EXPECT_EQ(t.Screen(), expected);
  EXPECT_TRUE(t.run.setupChanged) << "Q marks a change, also when nothing was switched";
  EXPECT_EQ(t.Slept(), 2000ms);
  EXPECT_EQ(t.console.clears, 1);
}

TEST(BulletinListTest, List2Screen) {
  SetupTestRun t;
  for (int slot = 12; slot <= 18; ++slot) t.run.config[slot].path = "- Not Used -";
  t.run.config[13] = {true, "STRENGTH.RHP;C:\\VELDRANK\\STRENGTH"};
  t.keyboard.Keys("\r");
  RunScriptBulletinList(t.run);
  Lines expected = {
      "",
      "  VeldRank:  Bulletins Setup Module #2",
      "  Bulletins List #2",
      "-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-",
      "    Bulletin Name          Used?   RHP File, and Path/Name to ANS/ASC files",
  };
  for (int row = 1; row <= 7; ++row) {
    const bool used = row == 2;
    expected.push_back(Row("(" + std::to_string(row) + ") RHP " + std::to_string(row), used,
                           "     ", used ? "STRENGTH.RHP;C:\\VELDRANK\\STRENGTH" : "- Not Used -"));
  }
  expected.insert(expected.end(), kFooter.begin(), kFooter.end());
  EXPECT_EQ(t.Screen(), expected);
  EXPECT_TRUE(t.run.setupChanged);
}

TEST(BulletinListTest, ARowInUseIsSwitchedOffAtOnce) {
  struct Case {
    int list;
    const char* keys;
    int slot;
  };
  const Case cases[] = {
      {1, "1\r", 0}, {1, "2", 1},    {1, "9", 8},    {1, "10", 10},
      {1, "11", 11}, {2, "1\r", 12}, {2, "7\r", 18},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.list) + ": " + testing::PrintToString(std::string(c.keys)));
    SetupTestRun t;
    for (int slot = 0; slot < kConfigSlotCount; ++slot) t.run.config[slot] = {true, "IN USE"};
    t.keyboard.Keys(c.keys).Keys("q");
    if (c.list == 1) {
      RunBuiltInBulletinList(t.run);
    } else {
      RunScriptBulletinList(t.run);
    }
    EXPECT_EQ(t.keyboard.linesRead, 0) << "nothing is asked";
    for (int slot = 0; slot < kConfigSlotCount; ++slot) {
      SCOPED_TRACE(slot);
      const bool switched = slot == c.slot;
      EXPECT_EQ(t.run.config[slot].enabled, !switched);
      EXPECT_EQ(t.run.config[slot].path,
                switched ? (c.list == 1 ? "- NOT USED -" : "- Not Used -") : "IN USE");
    }
    EXPECT_EQ(t.console.clears, 2) << "the list is drawn again";
  }
}

TEST(BulletinListTest, FileNameQuestion) {
  SetupTestRun t;
  const std::string home = t.run.homeDirectory.str();
  t.keyboard.Keys("2").Line("romantic.txt").Keys("q");
  RunBuiltInBulletinList(t.run);
  EXPECT_TRUE(t.run.config[1].enabled);
  EXPECT_EQ(t.run.config[1].path, UpperCase(home + "ROMANTIC"));
  const Lines screen = t.Screen();
  const Lines question = {
      "Your choice [Q]>>>---> 2",
      "",
      "  Your VeldRank Directory:  " + home,
      "",
      "  Enter the Filename of the Bulletin you are setting up below.",
      "  Do NOT type any extensions. Example filename: ROMANTIC ",
      "",
      "",
  };
  EXPECT_EQ(LinesFrom(screen, question[0], question.size()), question);
  EXPECT_FALSE(std::filesystem::exists(home + "romantic")) << "the creation test leaves no file";
}

TEST(BulletinListTest, FileNameAnswers) {
  struct Case {
    std::string home;  // below the test folder
    std::string typed;
    std::string stored;  // below the test folder, upper-cased; empty: the error, nothing stored
  };
  const Case cases[] = {
      {"home/", "romantic", "HOME/ROMANTIC"},
      {"home/", "Top.Ten.ans", "HOME/TOP.TEN"},
      {"home/", "sub\\top", "HOME/SUB\\TOP"},
      // A full stop in the home directory's name is no extension.
      {"bbs.v2/", "romantic", "BBS.V2/ROMANTIC"},
      {"bbs.v2/", "top.ans", "BBS.V2/TOP"},
      {"home/", "c:\\bull\\romantic", ""},
      {"home/", "nosuchdir/top", ""},
      {"home/", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.home + c.typed);
    SetupTestRun t;
    std::filesystem::create_directories(t.dir / c.home);
    std::filesystem::create_directories(t.dir / "home/sub");
    t.run.homeDirectory = t.dir / c.home;
    t.run.config[1].path = "- NOT USED -";
    t.keyboard.Keys("2").Line(c.typed);
    if (c.stored.empty()) t.keyboard.Keys("x");  // the pause after the error
    t.keyboard.Keys("q");
    RunBuiltInBulletinList(t.run);
    EXPECT_TRUE(t.keyboard.Finished());
    if (c.stored.empty()) {
      EXPECT_FALSE(t.run.config[1].enabled);
      EXPECT_EQ(t.run.config[1].path, "- NOT USED -");
      const std::string example = "  Do NOT type any extensions. Example filename: ROMANTIC ";
      EXPECT_EQ(LinesFrom(t.Screen(), example, 4),
                (Lines{example, "", "  ERROR:  That is an invalid directory!", "<MoRE>"}));
    } else {
      EXPECT_TRUE(t.run.config[1].enabled);
      EXPECT_EQ(t.run.config[1].path, UpperCase(t.dir.path() + "/" + c.stored));
    }
  }
}

// Cut to fit its slot, a path would name another file: a name that makes the
// stored text longer than 100 characters is refused and nothing is stored, a
// name that makes it exactly 100 is taken.
TEST(BulletinListTest, NameTooLongForItsSlotIsRefused) {
  SetupTestRun t;
  const std::string home = t.run.homeDirectory.str();
  const std::size_t room = 100 - home.size();
  const std::string error = "  ERROR:  That name makes a path longer than 100 characters!";
  for (const std::string& over : {std::string(room + 1, 'a'), std::string(300, 'b')}) {
    t.console.lines.clear();
    t.keyboard.Keys("11").Line(over).Keys("x").Keys("q");
    RunBuiltInBulletinList(t.run);
    EXPECT_TRUE(t.keyboard.Finished());
    EXPECT_FALSE(t.run.config[11].enabled);
    EXPECT_EQ(LinesFrom(t.Screen(), error, 2), (Lines{error, "<MoRE>"}));
  }
  const std::string fits(room, 'a');
  t.keyboard.Keys("11").Line(fits).Keys("q");
  RunBuiltInBulletinList(t.run);
  EXPECT_TRUE(t.run.config[11].enabled);
  EXPECT_EQ(t.run.config[11].path, UpperCase(home + fits).str());

  // A script slot holds the script's name and ";" before the path.
  const std::string script = "strength.rhp";
  const std::size_t scriptRoom = room - script.size() - 1;
  t.console.lines.clear();
  t.keyboard.Keys("3\r").Line(script).Line(std::string(scriptRoom + 1, 'c')).Keys("x").Keys("q");
  RunScriptBulletinList(t.run);
  EXPECT_FALSE(t.run.config[14].enabled);
  EXPECT_EQ(LinesFrom(t.Screen(), error, 2), (Lines{error, "<MoRE>"}));
  t.keyboard.Keys("3\r").Line(script).Line(std::string(scriptRoom, 'c')).Keys("q");
  RunScriptBulletinList(t.run);
  EXPECT_TRUE(t.keyboard.Finished());
  EXPECT_EQ(t.run.config[14].path,
            UpperCase(script + ";" + home + std::string(scriptRoom, 'c')).str());
  EXPECT_EQ(t.run.config[14].path.size(), 100u);
  EXPECT_TRUE(std::filesystem::is_empty(t.dir.path())) << "no file made for a refused name";
}

TEST(BulletinListTest, ScriptQuestion) {
  SetupTestRun t;
  const std::string home = t.run.homeDirectory.str();
  t.keyboard.Keys("1\r").Line("strength.rhp").Line("strength").Keys("q");
  RunScriptBulletinList(t.run);
  EXPECT_TRUE(t.run.config[12].enabled);
  EXPECT_EQ(t.run.config[12].path, "STRENGTH.RHP;" + UpperCase(home + "STRENGTH").str());
  const Lines screen = t.Screen();
  const Lines question = {
      "Your choice [Q]>>>---> 1",
      "",
      "  Your VeldRank Directory:  " + home,
      "",
      "  Enter Name of the RHP Script below (no path, with extension): ",
      "    Do not enter path Info. Veldrank will handle it.",
      "    Example: Type STRENGTH.RHP to setup the STRENGTH.RHP script file.  ",
      "",
      "  Re-Enter the RHP Script Name below (no extensions): ",
      "  Example: Type STRENGTH to finish setting up that Bulletin.  ",
  };
  EXPECT_EQ(LinesFrom(screen, question[0], question.size()), question);
}

TEST(BulletinListTest, ScriptAnswersThatSwitchNothingOn) {
  const std::string first =
      "    Example: Type STRENGTH.RHP to setup the STRENGTH.RHP script file.  ";
  const std::string second = "  Example: Type STRENGTH to finish setting up that Bulletin.  ";
  const std::string error = "  ERROR:  That is an invalid directory!";
  struct Case {
    std::vector<std::string> lines;
    bool pause;
    Lines shown;  // from the last question line on
  };
  const Case cases[] = {
      {{""}, false, {first, ""}},  // the list, drawn again
      {{"rhp\\strength.rhp"}, false, {first, "  Sorry, no paths.", ""}},
      {{"rhp/strength.rhp"}, false, {first, "  Sorry, no paths.", ""}},
      {{"strength.rhp", ""}, true, {second, error, "<MoRE>", ""}},
      {{"strength.rhp", "nosuchdir/strength"}, true, {second, error, "<MoRE>", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines[0]);
    SetupTestRun t;
    t.run.config[18].path = "- Not Used -";
    t.keyboard.Keys("7\r");
    for (const std::string& line : c.lines) t.keyboard.Line(line);
    if (c.pause) t.keyboard.Keys("x");
    t.keyboard.Keys("q");
    RunScriptBulletinList(t.run);
    EXPECT_TRUE(t.keyboard.Finished());
    EXPECT_FALSE(t.run.config[18].enabled);
    EXPECT_EQ(t.run.config[18].path, "- Not Used -");
    EXPECT_EQ(LinesFrom(t.Screen(), c.shown[0], c.shown.size()), c.shown);
    EXPECT_EQ(t.console.clears, 2);
  }
}

}  // namespace
}  // namespace veldrank
