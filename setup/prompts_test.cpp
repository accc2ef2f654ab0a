#include "setup/prompts.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/text.h"
#include "context/config_table.h"
#include "platform/errors.h"
#include "testing/setup_test_run.h"

namespace veldrank {
namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

std::string Extended(char scanCode) { return ScriptedKeyboard::ExtendedKey(scanCode); }

TEST(ChoicePromptTest, ReturnsTheFirstAllowedKeyUpperCased) {
  struct Case {
    char defaultKey;
    const char* allowed;
    std::string keys;
    char expected;
  };
  const Case cases[] = {
      {'E', "12iuelphq", "e", 'E'},
      {'E', "12iuelphq", "E", 'E'},
      {'E', "12iuelphq", "x", 'E'},  // x is ignored; the default from the Enter that follows
      {'E', "12iuelphq", "\r", 'E'},
      {'E', "12iuelphq", " ", 'E'},
      {'E', "12iuelphq", "?x9q", 'Q'},
      {'E', "12iuelphq", "1", '1'},
      // An extended key's scan code is taken as the key: Up, Down, Page Up, Page Down.
      {'E', "12iuelphq", Extended('H'), 'H'},
      {'E', "12iuelphq", Extended('P'), 'P'},
      {'E', "12iuelphq", Extended('I'), 'I'},
      {'E', "12iuelphq", Extended('Q'), 'Q'},
      {'E', "12iuelphq", Extended('K') + "u", 'U'},  // Left: K is not allowed
      {'q', "erwnqa", "\r", 'Q'},
      {'q', "erwnqa", "W", 'W'},
      {'q', "erwnqa", Extended('A'), 'A'},  // F7
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.keys));
    SetupTestRun t;
    t.keyboard.Keys(c.keys).Keys("\r");
    EXPECT_EQ(ChoicePrompt(t.run, c.defaultKey, c.allowed), c.expected);
    const std::string defaultShown(1, AsciiUpper(c.defaultKey));
    EXPECT_EQ(t.Screen(), (Lines{"", "Your choice [" + defaultShown + "]>>>---> " + c.expected}));
  }
}

TEST(ChoicePromptTest, WaitsUntilAnAllowedKeyComes) {
  SetupTestRun t;
  t.keyboard.Keys("xz0" + Extended('M'));
  EXPECT_THROW(ChoicePrompt(t.run, 'E', "12iuelphq"), RunStop);
  EXPECT_TRUE(t.keyboard.Finished());
  EXPECT_EQ(t.console.current, "Your choice [E]>>>---> ");

  SetupTestRun none;
  EXPECT_THROW(ChoicePrompt(none.run, 'E', "12iuelphq"), RunStop) << "no key read, no answer";
}

TEST(NumberPromptTest, AcceptsMenuNumbersAndTheDefault) {
  struct Case {
    const char* largest;
    std::string keys;
    const char* expected;
    const char* shown;  // after "Your choice [Q]>>>---> "
  };
  const Case cases[] = {
      {"11", "q", "Q", "Q"},
      {"11", "Q", "Q", "Q"},
      {"11", "\r", "Q", "Q"},
      {"11", " ", "Q", "Q"},
      {"11", "2", "2", "2"},
      {"11", "9", "9", "9"},
      {"11", "05", "5", "5"},  // 0 first does nothing
      {"11", "1\r", "1", "1"},
      {"11", "10", "10", "10"},
      {"11", "11", "11", "11"},
      {"11", "123", "3", "1\b3"},   // 12 is too large: a backspace, and a new first digit
      {"11", "1q\b \r", "1", "1"},  // after a digit Q, Backspace and the space bar are ignored
      {"11", "x" + Extended('H') + "4", "4", "4"},
      {"11", Extended('Q'), "Q", "Q"},  // Page Down's second code is a Q of its own
      {"7",
       "89"
       "3\r",
       "3", "3"},
      {"7", "7\r", "7", "7"},
      {"7", "1\r", "1", "1"},
      {"7",
       "31"
       "5\r",
       "5", "3\b5"},  // no second digit is ever accepted
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.largest + (" " + testing::PrintToString(c.keys)));
    SetupTestRun t;
    t.keyboard.Keys(c.keys);
    EXPECT_EQ(NumberPrompt(t.run, c.largest, 'Q'), c.expected);
    EXPECT_TRUE(t.keyboard.Finished());
    EXPECT_EQ(t.Screen(), (Lines{"", std::string("Your choice [Q]>>>---> ") + c.shown}));
    EXPECT_TRUE(t.console.current.empty()) << "the prompt ends its line";
  }
}

TEST(NumberPromptTest, WaitsForEnterAfterADigitThatCouldStartANumber) {
  SetupTestRun t;
  t.keyboard.Keys("1q");
  EXPECT_THROW(NumberPrompt(t.run, "11", 'Q'), RunStop);
  EXPECT_EQ(t.console.current, "Your choice [Q]>>>---> 1");
}

TEST(MorePauseTest, EndsAfterOneKeyAnExtendedKeysSecondCode) {
  for (const std::string& keys : {std::string("x"), std::string("\r"), Extended('P')}) {
    SCOPED_TRACE(testing::PrintToString(keys));
    SetupTestRun t;
    t.keyboard.Keys(keys).Keys("z");
    MorePause(t.run);
    EXPECT_EQ(t.keyboard.keysRead, static_cast<int>(keys.size()));
    EXPECT_EQ(t.console.pieces, (std::vector<RecordingConsole::Piece>{{15, "<MoRE>"}, {15, "\n"}}));
    EXPECT_EQ(t.console.colour, 15) << "white stays in force";
  }
}

TEST(OptionLineTest, KeyInLightMagentaTheRestInWhite) {
  SetupTestRun t;
  OptionLine(t.console, "N", "one", true);
  OptionLine(t.console, "Q", "uit", false);
  using Piece = RecordingConsole::Piece;
  EXPECT_EQ(t.console.pieces, (std::vector<Piece>{{15, "("},
                                                  {13, "N"},
                                                  {15, ")"},
                                                  {15, "one"},
                                                  {15, "\n"},
                                                  {15, "("},
                                                  {13, "Q"},
                                                  {15, ")"},
                                                  {15, "uit"}}));
  EXPECT_EQ(t.console.colour, 15);
}

class GameDirectoryPromptTest : public testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(game_);
    SetupTestRun::WriteFile(game_ + "/lord.exe", "MZ");  // found case-blind
  }
  SetupTestRun t_;
  std::string game_ = t_.dir / "Games/Lord";
};

TEST_F(GameDirectoryPromptTest, AcceptsADirectoryHoldingLordExeAsTyped) {
  // The folder as a sysop would type it: backslashes, a drive, letters in
  // another case. On POSIX the drive is dropped; on Windows it is the folder's own.
#if defined(_WIN32)
  const std::string dosForm = t_.dir.path() + "\\gAMES\\lord";
#else
  const std::string dosForm = "C:" + t_.dir.path() + "/gAMES\\lord";
#endif
  const struct {
    std::string typed;
    std::string accepted;
  } cases[] = {
      {game_, game_ + "\\"},
      {game_ + "/", game_ + "/"},
      {game_ + "\\", game_ + "\\"},
      {dosForm, dosForm + "\\"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    SetupTestRun t;
    t.keyboard.Line(c.typed);
    EXPECT_EQ(GameDirectoryPrompt(t.run, "C:\\OLD\\"), c.accepted);
    EXPECT_EQ(t.run.gameDirectory, c.accepted);
    EXPECT_TRUE(t.run.setupChanged);
    EXPECT_EQ(t.Slept(), 2000ms);
    EXPECT_EQ(t.Screen(), (Lines{"", "", "  Path to LORD files (EX. C:\\Internet\\Lord\\)? ", "",
                                 "  Your LORD path was accepted."}));
  }
}

TEST_F(GameDirectoryPromptTest, EmptyAnswerAcceptsTheCurrentDirectoryUnchecked) {
  t_.keyboard.Line("");
  EXPECT_EQ(GameDirectoryPrompt(t_.run, "c:\\no\\such\\lord"), "C:\\NO\\SUCH\\LORD");
  EXPECT_EQ(t_.run.gameDirectory, "C:\\NO\\SUCH\\LORD");
  EXPECT_TRUE(t_.run.setupChanged);
}

TEST_F(GameDirectoryPromptTest, AsksAgainUntilLordExeIsFound) {
  t_.keyboard.Line(t_.dir.path()).Keys("x").Line(t_.dir / "Games/lord.exe").Keys("y").Line(game_);
  EXPECT_EQ(GameDirectoryPrompt(t_.run, ""), game_ + "\\");
  EXPECT_TRUE(t_.keyboard.Finished());
  const Lines ask = {"", "  Path to LORD files (EX. C:\\Internet\\Lord\\)? "};
  const Lines notFound = {"", "  That is NOT LORD's dir!  \"LORD.EXE\" was not found!", "",
                          "<MoRE>"};
  Lines expected = {""};
  for (int i = 0; i < 2; ++i) {
    expected.insert(expected.end(), ask.begin(), ask.end());
    expected.insert(expected.end(), notFound.begin(), notFound.end());
  }
  expected.insert(expected.end(), ask.begin(), ask.end());
  expected.insert(expected.end(), {"", "  Your LORD path was accepted."});
  EXPECT_EQ(t_.Screen(), expected);
}

// Cut to fit its slot, a longer path would name another folder: it is
// refused, even where LORD.EXE is.
TEST_F(GameDirectoryPromptTest, PathLongerThanItsSlotIsRefused) {
  const std::string deep = game_ + "/" + std::string(110, 'd');
  std::filesystem::create_directories(deep);
  SetupTestRun::WriteFile(deep + "/LORD.EXE", "MZ");
  t_.keyboard.Line(deep).Keys("x").Line(game_);
  EXPECT_EQ(GameDirectoryPrompt(t_.run, ""), game_ + "\\");
  EXPECT_TRUE(t_.keyboard.Finished());
  EXPECT_EQ(t_.Screen(), (Lines{"", "", "  Path to LORD files (EX. C:\\Internet\\Lord\\)? ", "",
                                "  That path is longer than 100 characters!", "", "<MoRE>", "",
                                "  Path to LORD files (EX. C:\\Internet\\Lord\\)? ", "",
                                "  Your LORD path was accepted."}));
}

TEST(ChooseBbsSoftwareTest, SetsPauseCodesAndTheSoftwareName) {
  struct Case {
    bool pauseCodesBefore;
    const char* softwareBefore;
    char key;
    bool pauseCodes;
    const char* software;
  };
  const Case cases[] = {
      {false, "", 'e', true, "Ezycom"},           {false, " - NOT USED - ", 'R', true, "Renegade"},
      {true, "Ezycom", 'w', true, "Wildcat!"},    {false, "", 'a', true, "RemoteAccess"},
      {true, "Wildcat!", 'n', false, ""},         {true, "Wildcat!", 'q', true, "Wildcat!"},
      {true, "Wildcat!", '\r', true, "Wildcat!"}, {false, "", 'q', false, ""},
      {false, "Ezycom", 'q', false, ""},  // off before: Q empties the name
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.key) + " after " + c.softwareBefore);
    SetupTestRun t;
    t.run.config[kPauseCodesSlot].enabled = c.pauseCodesBefore;
    t.run.config[kGameDirectorySlot].path = "C:\\LORD\\";
    t.run.config[kBbsSoftwareSlot].path = c.softwareBefore;
    t.keyboard.Keys(std::string(1, c.key));
    ChooseBbsSoftware(t.run);
    EXPECT_EQ(t.run.config[kPauseCodesSlot].enabled, c.pauseCodes);
    EXPECT_EQ(t.run.config[kBbsSoftwareSlot].path, c.software);
    EXPECT_EQ(t.run.config[kGameDirectorySlot].path, "C:\\LORD\\");
    EXPECT_TRUE(t.run.setupChanged) << "whatever the key";
  }
}

TEST(ChooseBbsSoftwareTest, Screen) {
  SetupTestRun t;
  t.keyboard.Keys("xw");
  ChooseBbsSoftware(t.run);
  EXPECT_EQ(t.Screen(), (Lines{"", "", "Choose a software name:", "", "(E) Ezycom", "(R) Renegade",
                               "(W) Wildcat!", "(A) RemoteAccess", "(N)one",
                               "(Q)uit and don't Save", "", "Your choice [Q]>>>---> W"}));
}

}  // namespace
}  // namespace veldrank
