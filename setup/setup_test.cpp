#include "setup/setup.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "context/config_table.h"
#include "platform/errors.h"
#include "render/format.h"
#include "testing/setup_test_run.h"

namespace veldrank {
namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

const std::string kRule = "  " + std::string(59, '=') + " ";

// A run with a configuration file present, so that no first-run defaults apply.
struct ConfiguredRun : SetupTestRun {
  ConfiguredRun() {
    WriteFile(run.configPath.str(), "present");
    for (int slot = 0; slot < kConfigSlotCount; ++slot) run.config[slot].path = "- NOT USED -";
    run.config[kPauseCodesSlot] = {true, "C:\\LORD\\"};
    run.config[kBbsSoftwareSlot].path = "Ezycom";
    run.config[kHtmlSlot] = {true, "HTML TRUE"};
  }
};

Lines MenuLines(const std::string& lordDirectory, const std::string& home,
                const std::string& software, const std::string& html) {
  return {
      "",
      "  VeldRank v2.30:  Setup Utility",
      "",
      "  Officially released on:  March 31th, 2009.",
      "  VeldRank v2.30:   Compile date:  March 31, 2009.",
      "",
      "  Certified for use ONLY with DOS LORD and LORD/32 for Windows. ",
      kRule,
      "",
      "    (L) Specify LORD Directory:  " + lordDirectory,
      "        VeldRank Directory:      " + home,
      "    (P) Use BBS Pause codes?   : " + software,
      "    (H) Create HTML Bulletins? :  " + html,
      "    ------------------------------------------------------ ",
      "    (1) Configure Bulletins List #1",
      "    (2) Configure Bulletins List #2 (.RHP Files) ",
      "    (I) Install to LORD's Start-up batch file ",
      "    (U) Un-Install from LORD's Start-up file ",
      "",
      "    (E) Exit VeldRank Setup ",
      "",
  };
}

TEST(SetupMenuTest, FirstRunSetsTheDefaultsAndMarksAChange) {
  SetupTestRun t;
  t.keyboard.Keys("E");
  RunSetup(t.run);
  EXPECT_TRUE(t.run.setupChanged);
  for (int slot = 0; slot < kConfigSlotCount; ++slot) {
    SCOPED_TRACE(slot);
    EXPECT_FALSE(t.run.config[slot].enabled);
    if (slot != kGameDirectorySlot && slot != kHtmlSlot) {
      EXPECT_EQ(t.run.config[slot].path, "- NOT USED -");
    }
  }
  EXPECT_EQ(t.run.config[kGameDirectorySlot].path, "C:\\INTERNET\\LORD\\");
  EXPECT_EQ(t.run.config[kHtmlSlot].path, "FALSE");
  Lines menu =
      MenuLines("C:\\INTERNET\\LORD\\", t.run.homeDirectory.str(), "- NOT USED -", "FALSE");
  menu.push_back("Your choice [E]>>>---> E");
  const Lines screen = t.Screen();
  ASSERT_GE(screen.size(), menu.size());
  EXPECT_EQ(Lines(screen.begin(), screen.begin() + static_cast<long>(menu.size())), menu);
}

TEST(SetupMenuTest, ScreenAndClosingScreenWithoutAChange) {
  ConfiguredRun t;
  t.keyboard.Keys("E");
  RunSetup(t.run);
  EXPECT_FALSE(t.run.setupChanged) << "nothing to save";
  Lines expected = MenuLines("C:\\LORD\\", t.run.homeDirectory.str(), "Ezycom", "HTML TRUE");
  expected.push_back("Your choice [E]>>>---> E");
  // The cleared screen's first line end ends the prompt's line in the recording.
  expected.insert(expected.end(), {"", "  The VeldRank Setup process is completed now.", kRule, "",
                                   "  Officially released on:  March 31th, 2009.",
                                   "  VeldRank v2.30:   Compile date:  March 31, 2009.", ""});
  const Lines screen = t.Screen();
  ASSERT_EQ(screen.size(), expected.size() + 9) << "three groups of two credit lines";
  EXPECT_EQ(Lines(screen.begin(), screen.begin() + static_cast<long>(expected.size())), expected);
  for (std::size_t i = expected.size(); i < screen.size(); i += 3) {
    EXPECT_NE(screen[i], "");
    EXPECT_NE(screen[i + 1], "");
    EXPECT_EQ(screen[i + 2], "");
  }
  EXPECT_EQ(t.console.clears, 2);
  EXPECT_EQ(t.console.restores, 1);
  EXPECT_EQ(t.console.colour, RecordingConsole::kStartColour) << "colours put back at the end";
  // The BBS software's name stands in light red after the prompt text.
  bool found = false;
  for (const RecordingConsole::Piece& piece : t.console.pieces) {
    if (piece.text == "Ezycom") found = piece.colour == 12;
  }
  EXPECT_TRUE(found);
}

TEST(SetupMenuTest, AdjustmentsBeforeEachPass) {
  struct Case {
    const char* software;
    bool pauseCodes;
    const char* html;
    bool changed;
    const char* softwareAfter;
    const char* htmlAfter;
  };
  const Case cases[] = {
      {"Wildcat!", true, "HTML FALSE", false, "Wildcat!", "HTML FALSE"},
      {"- NOT USED -", false, "HTML FALSE", true, "- NOT USED -", "HTML FALSE"},
      {" - NOT USED - ", false, "HTML FALSE", false, " - NOT USED - ", "HTML FALSE"},
      {"", true, "HTML FALSE", true, " - NOT USED - ", "HTML FALSE"},
      {"", false, "HTML FALSE", false, " - NOT USED - ", "HTML FALSE"},
      {"Ezycom", true, "", false, "Ezycom", "NOT CONFIGURED YET"},
      {"Ezycom", true, "HTML COLOUR", false, "Ezycom", "HTML COLOUR"},
      {"Ezycom", true, "html Colour", false, "Ezycom", "html Colour"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.software + "\" " + c.html);
    ConfiguredRun t;
    t.run.config[kBbsSoftwareSlot].path = c.software;
    t.run.config[kPauseCodesSlot].enabled = c.pauseCodes;
    t.run.config[kHtmlSlot].path = c.html;
    t.keyboard.Keys("E");
    RunSetup(t.run);
    EXPECT_EQ(t.run.setupChanged, c.changed);
    EXPECT_EQ(t.run.config[kBbsSoftwareSlot].path, c.softwareAfter);
    EXPECT_EQ(t.run.config[kHtmlSlot].path, c.htmlAfter);
    EXPECT_EQ(t.Screen()[11], std::string("    (P) Use BBS Pause codes?   : ") + c.softwareAfter);
    EXPECT_EQ(t.Screen()[12], std::string("    (H) Create HTML Bulletins? :  ") + c.htmlAfter);
  }
}

TEST(SetupMenuTest, LeavesWithEQEnterOrSpaceAndUpperCasesTheGameDirectory) {
  for (const char* keys : {"E", "e", "Q", "q", "\r", " ", "x0E"}) {
    SCOPED_TRACE(testing::PrintToString(std::string(keys)));
    ConfiguredRun t;
    t.run.config[kGameDirectorySlot].path = "c:\\games\\Lord\\";
    t.keyboard.Keys(keys);
    RunSetup(t.run);
    EXPECT_TRUE(t.keyboard.Finished());
    EXPECT_EQ(t.console.clears, 2) << "one pass of the menu, then the closing screen";
    EXPECT_EQ(t.run.config[kGameDirectorySlot].path, "C:\\GAMES\\LORD\\");
    EXPECT_EQ(t.Screen()[9], "    (L) Specify LORD Directory:  C:\\GAMES\\LORD\\");
    EXPECT_FALSE(t.run.setupChanged);
  }
}

TEST(SetupMenuTest, HtmlQuestion) {
  struct Case {
    std::string key;
    bool html;
    const char* path;
    const char* answer;
    const char* outcome;
  };
  const Case cases[] = {
      {"y", true, "HTML TRUE", "YES", "  As requested, Veldrank will create HTML Bulletin Files."},
      {"Y", true, "HTML TRUE", "YES", "  As requested, Veldrank will create HTML Bulletin Files."},
      {"n", false, "HTML FALSE", "NO ",
       "  As requested, Veldrank will NOT create HTML Bulletin Files."},
      {"\r", false, "HTML FALSE", "NO ",
       "  As requested, Veldrank will NOT create HTML Bulletin Files."},
      {"z", false, "HTML FALSE", "NO ",
       "  As requested, Veldrank will NOT create HTML Bulletin Files."},
      {"c", true, "HTML COLOUR", "COLOUR",
       "  As requested, Veldrank will create HTML Bulletin Files in colour."},
      {"C", true, "HTML COLOUR", "COLOUR",
       "  As requested, Veldrank will create HTML Bulletin Files in colour."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.key));
    ConfiguredRun t;
    t.run.config[kHtmlSlot] = {!c.html, "HTML ?"};
    t.keyboard.Keys("H" + c.key + "E");
    RunSetup(t.run);
    EXPECT_EQ(t.run.config[kHtmlSlot].enabled, c.html);
    EXPECT_EQ(t.run.config[kHtmlSlot].path, c.path);
    EXPECT_TRUE(t.run.setupChanged);
    EXPECT_EQ(t.Slept(), 3000ms);
    const Lines screen = t.Screen();
    const Lines question = {
        "Your choice [E]>>>---> H",
        "",
        "  By default, VELDRANK.EXE will NOT create HTML Bulletins. ",
        "  Pressing the ENTER or N keys is processed as a NO response. ",
        "  Pressing C creates them in colour, as your callers see the bulletins. ",
        "",
        std::string("  Do you want VELDRANK to create HTML Bulletins? (y/N) :  ") + c.answer,
        "",
        c.outcome,
        "  Displaying updated Setup Menu screen in 3 seconds.",
    };
    ASSERT_GT(screen.size(), 21 + question.size());
    EXPECT_EQ(Lines(screen.begin() + 21, screen.begin() + 21 + static_cast<long>(question.size())),
              question);
  }
}

TEST(SetupMenuTest, ExtendedKeyAtTheHtmlQuestionAnswersNoAndItsSecondCodeChoosesAtTheMenu) {
  ConfiguredRun t;
  // Up at the question: no; its second code H asks the question again.
  t.keyboard.Keys("H" + ScriptedKeyboard::ExtendedKey('H') + "yE");
  RunSetup(t.run);
  EXPECT_TRUE(t.keyboard.Finished());
  EXPECT_TRUE(t.run.config[kHtmlSlot].enabled);
  EXPECT_EQ(t.Slept(), 6000ms);
  EXPECT_EQ(t.console.clears, 4);
}

// A game directory with LORD.EXE and a start-up batch file.
struct GameRun : ConfiguredRun {
  GameRun() {
    std::filesystem::create_directories(game);
    WriteFile(game + "/LORD.EXE", "MZ");
    WriteFile(game + "/START.BAT", "lord\n");
  }
  std::string game = dir / "lord";
};

TEST(SetupMenuTest, LSetsTheGameDirectoryAndTheSlotAndIUsesIt) {
  GameRun t;
  t.keyboard.Keys("L").Line(t.game).Keys("I").Line("start.bat").Keys("x").Keys("E");
  RunSetup(t.run);
  EXPECT_TRUE(t.keyboard.Finished()) << "I asked for the batch file only";
  EXPECT_EQ(t.run.gameDirectory, t.game + "\\");
  EXPECT_EQ(t.run.config[kGameDirectorySlot].path, UpperCase(t.game + "\\")) << "as drawn";
  EXPECT_TRUE(t.run.setupChanged);
  EXPECT_EQ(SetupTestRun::ReadFile(t.game + "/START.BAT"),
            "lord\n" + t.run.homeDirectory.str() + "veldrank\n");
}

TEST(SetupMenuTest, IAsksForTheGameDirectoryOnceOfferingSlot9) {
  GameRun t;
  t.run.config[kGameDirectorySlot].path = t.game + "/";
  // The empty answer accepts the directory offered: slot 9's, upper-cased.
  t.keyboard.Keys("I").Line("").Line("start.bat").Keys("x");
  t.keyboard.Keys("U").Line("start.bat").Keys("x").Keys("E");
  RunSetup(t.run);
  EXPECT_TRUE(t.keyboard.Finished()) << "U did not ask again";
  EXPECT_EQ(t.run.gameDirectory, UpperCase(t.game + "/"));
  EXPECT_EQ(t.run.config[kGameDirectorySlot].path, UpperCase(t.game + "/"))
      << "slot 9 only upper-cased by the drawing";
  EXPECT_EQ(SetupTestRun::ReadFile(t.game + "/START.BAT"), "lord\n") << "installed and removed";
}

// The closing screen's two lines on the start-up batch file say what this
// session's last Install or Un-install did to it.
TEST(SetupMenuTest, ClosingScreenSaysWhatTheLastBatchFileEditDid) {
  const Lines eachRun = {
      "  Each run of the game's start-up batch file brings your bulletins",
      "  up to date: ANSI, plain text and, if chosen, HTML.",
  };
  const std::string whereToCallIt =
      "  \"On today's boards\" in the README (man veldrank) for where to call it.";
  const Lines dos = {"  A batch file run inside a DOS emulator cannot start this program: see",
                     whereToCallIt};
  const Lines exec = {"  Your start-up script ends in exec and was left as it was: see",
                      whereToCallIt};
  const Lines removed = {"  Un-installed: the start-up batch file no longer runs VeldRank. See",
                         whereToCallIt};
  struct Case {
    const char* label;
    std::vector<std::pair<char, const char*>> edits;  // I or U, and the file's name
    bool hostRunsDosBatchFiles;
    Lines lines;
  };
  const Case cases[] = {
      {"no edit", {}, false, eachRun},
      {"shell script", {{'I', "door.sh"}}, false, eachRun},
      {"DOS batch file", {{'I', "START.BAT"}}, false, dos},
      {"script ending in exec", {{'I', "exec.sh"}}, false, exec},
      {"removal", {{'I', "door.sh"}, {'U', "door.sh"}}, false, removed},
      {"the last edit counts", {{'I', "START.BAT"}, {'I', "door.sh"}}, false, eachRun},
      {"DOS batch file on Windows", {{'I', "START.BAT"}}, true, eachRun},
      {"removal on Windows", {{'U', "START.BAT"}}, true, eachRun},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    GameRun t;
    SetupTestRun::WriteFile(t.game + "/START.BAT", "lord\r\n");
    SetupTestRun::WriteFile(t.game + "/door.sh", "#!/bin/sh\nlord\n");
    SetupTestRun::WriteFile(t.game + "/exec.sh", "#!/bin/sh\nexec lord\n");
    t.run.hostRunsDosBatchFiles = c.hostRunsDosBatchFiles;
    t.keyboard.Keys("L").Line(t.game);
    for (const auto& [key, name] : c.edits)
      t.keyboard.Keys(std::string(1, key)).Line(name).Keys("x");
    t.keyboard.Keys("E");
    RunSetup(t.run);
    EXPECT_TRUE(t.keyboard.Finished());
    const Lines screen = t.Screen();
    ASSERT_GE(screen.size(), 7u);
    EXPECT_EQ(Lines(screen.end() - 6, screen.end() - 4), c.lines);
    EXPECT_EQ(screen[screen.size() - 2], "  Good gaming to you and your callers!");
  }
}

TEST(SetupMenuTest, ListsAndChooserReturnToTheMenu) {
  ConfiguredRun t;
  t.keyboard.Keys("1q2QPwE");
  RunSetup(t.run);
  EXPECT_TRUE(t.keyboard.Finished());
  EXPECT_EQ(t.run.config[kBbsSoftwareSlot].path, "Wildcat!");
  EXPECT_TRUE(t.run.setupChanged);
  EXPECT_EQ(t.Slept(), 4000ms);
}

TEST(SetupMenuTest, EndOfInputStopsSetup) {
  ConfiguredRun t;
  t.keyboard.Keys("H");
  EXPECT_THROW(RunSetup(t.run), RunStop);
}

}  // namespace
}  // namespace veldrank
