// The run driver seen from outside: the built program started through a link in
// a home folder, from an unrelated current directory, with its screen captured
// as plain text (standard output is not a terminal).
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/harness.h"

namespace veldrank::e2e {
namespace {

using Lines = std::vector<std::string>;

Lines Join(std::initializer_list<Lines> parts) {
  Lines all;
  for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

const Lines kBanner = {
    "",
    "  `$VeldRank v2.30:  `!Officially released on:  `$March 31th, 2009.",
    "",
    "  `%v2.30: `0Compile Date is:  `$March 31, 2009.",
    "",
    "  `!A statistics bulletin generator for the `@Legend of the Red Dragon`!.",
    "  `!It writes ANSI, plain text and HTML bulletins from the game's own files.",
    "  `%=========================================================== ",
    "",
};

const Lines kUsage = Join({
    kBanner,
    {
        "  `!Parameters:",
        "     `$VELDRANK         `%- `!Runs VeldRank in normal mode",
        "     `$VeldRank SETUP   `%- `!Runs VeldRank in Setup/Config mode",
        "     `$VELDRANK -?      `%- `!This options info screen!",
        "",
        "  `!See the documentation file `$VELDRANK.TXT `!for further ",
        "  `!instructions on how to run this program`%.",
    },
});

const Lines kTitleLines = {
    "  `$VeldRank v2.30:  `!Officially released on:  `$March 31th, 2009.",
    "  `!Compile date:  `$March 31, 2009.",
};
const std::string kReadingLine = "  `!Reading in `@LORD `!players `%...";
const Lines kScriptLines = {"", "  `!Processing `$VeldRank `!RHP Script files `%..."};

Lines BatchLines() { return Join({kTitleLines, {kReadingLine}, kScriptLines}); }

Lines PlayerFileNotFound(const std::string& directory) {
  return Join({
      {""},
      kBanner,
      {
          "  `#ERROR:  `0The `@LORD `0player file was not found.",
          "    `!File searched for:   `$" + directory + "PLAYER.DAT",
          "    `@LORD's `!Directory:    `0" + directory,
          "",
          "  `0Please run `$VELDRANK SETUP`0, and `!Configure `0your `@LORD `0directory.",
          "",
          "  `!If you have not created any characters in your `@LORD `!game ",
          "  `!yet, you will need to do that before you can use `$VeldRank. ",
      },
  });
}

// Three records, one of them deleted, and a marriage file.
const std::string kSmallGame = Fixture("small");

// Runs the program and checks what every run keeps: exit code 0, nothing on
// standard error and the game folder byte for byte as before.
RunResult RunKeepingGame(const Sandbox& box, const std::vector<std::string>& args = {}) {
  const Snapshot gameBefore = Sandbox::SnapshotOf(box.game());
  RunResult result = box.Run(args);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(Sandbox::SnapshotOf(box.game()), gameBefore);
  return result;
}

// As RunKeepingGame; besides, nothing under the sandbox is created, changed or
// removed (no bulletin, no lock file, no configuration).
RunResult RunChangingNothing(const Sandbox& box, const std::vector<std::string>& args = {}) {
  const Snapshot before = box.TakeSnapshot();
  RunResult result = RunKeepingGame(box, args);
  EXPECT_EQ(box.TakeSnapshot(), before);
  return result;
}

std::string Describe(const std::vector<std::string>& args) {
  std::string text = "args:";
  for (const std::string& arg : args) text += " [" + arg + "]";
  return text;
}

TEST(RunTest, HelpWordsInAnyCaseShowTheUsageScreen) {
  Sandbox box;
  box.BuildGame(kSmallGame);
  box.WriteConfig(DefaultSlots(box.game() + "/"));
  const std::vector<std::string> cases[] = {
      {"-?"},     {"HELP"}, {"help"}, {"Help"},   {"hElP", "SETUP"},
      {"--help"}, {"-h"},   {"-H"},   {"--HELP"}, {"--Help", "xyz"},
  };
  for (const std::vector<std::string>& args : cases) {
    SCOPED_TRACE(Describe(args));
    EXPECT_EQ(RunChangingNothing(box, args).Lines(), PlainLines(kUsage));
  }
}

TEST(RunTest, UsageScreenNeedsNoConfiguration) {
  Sandbox box;
  EXPECT_EQ(RunChangingNothing(box, {"-?"}).Lines(), PlainLines(kUsage));
}

TEST(RunTest, AnyOtherArgumentIsAnInvalidOptionShownUpperCased) {
  Sandbox box;
  box.BuildGame(kSmallGame);
  box.WriteConfig(DefaultSlots(box.game() + "/"));
  const struct {
    std::vector<std::string> args;
    std::string shown;
  } cases[] = {
      {{"/?"}, "/?"},         {{"xyz"}, "XYZ"},         {{"setupx"}, "SETUPX"},
      {{"/h", "HELP"}, "/H"}, {{"-help"}, "-HELP"},     {{"--help=all"}, "--HELP=ALL"},
      {{"-v"}, "-V"},         {{"version"}, "VERSION"}, {{"--versions"}, "--VERSIONS"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Describe(c.args));
    const Lines expected = Join({{"", "  `%Invalid option: " + c.shown}, kUsage});
    EXPECT_EQ(RunChangingNothing(box, c.args).Lines(), PlainLines(expected));
  }
}

TEST(RunTest, VersionWordPrintsTheTitleLineAlone) {
  const std::vector<std::string> cases[] = {
      {"--version"},
      {"--VERSION"},
      {"--Version", "SETUP"},
  };
  for (const bool configured : {true, false}) {
    Sandbox box;
    box.BuildGame(kSmallGame);
    if (configured) box.WriteConfig(DefaultSlots(box.game() + "/"));
    for (const std::vector<std::string>& args : cases) {
      SCOPED_TRACE(Describe(args) + (configured ? " configured" : " not configured"));
      EXPECT_EQ(RunChangingNothing(box, args).out, "VeldRank v2.30\n");
    }
  }
}

TEST(RunTest, BatchRunWithoutAConfigurationAsksForSetup) {
  const Lines expected = Join({
      {"", "  `%VeldRank needs to be Configured/installed!", "  `%Enter VeldRank SETUP to do so."},
      kUsage,
  });
  {
    SCOPED_TRACE("no VELDRANK.CFG");
    Sandbox box;
    box.BuildGame(kSmallGame);
    EXPECT_EQ(RunChangingNothing(box).Lines(), PlainLines(expected));
  }
  {
    SCOPED_TRACE("VELDRANK.CFG is a directory");
    Sandbox box;
    box.BuildGame(kSmallGame);
    Sandbox::MakeDirectory(box.configPath());
    EXPECT_EQ(RunChangingNothing(box).Lines(), PlainLines(expected));
  }
}

TEST(RunTest, MissingPlayerFileShowsThePathSearchedAndTheDirectory) {
  Sandbox box;
  box.BuildGame("[game]\nplayerFile = none\n[file MARRAGE.DAT]\n| 0\n");
  const std::string dos = DosForm(box.game());
  const struct {
    std::string configured;
    std::string shown;
  } cases[] = {
      {dos, dos + "\\"},
      {dos + "\\", dos + "\\"},
      {box.game() + "/", box.game() + "/"},
      {box.game(), box.game() + "\\"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.configured);
    box.WriteConfig(DefaultSlots(c.configured));
    EXPECT_EQ(RunChangingNothing(box).Lines(), PlainLines(PlayerFileNotFound(c.shown)));
  }
}

TEST(RunTest, PlayerFileThatIsADirectoryCountsAsMissing) {
  Sandbox box;
  box.BuildGame("[game]\nplayerFile = none\n");
  Sandbox::MakeDirectory(box.game() + "/PLAYER.DAT");
  box.WriteConfig(DefaultSlots(box.game() + "/"));
  EXPECT_EQ(RunChangingNothing(box).Lines(), PlainLines(PlayerFileNotFound(box.game() + "/")));
}

TEST(RunTest, BatchRunWithEveryFlagClearWritesItsProgressLinesAndNoFile) {
  const struct {
    const char* label;
    std::string playerFile;
    bool upperCasePath;
    bool dosForm;
    const char* ending;
  } cases[] = {
      {"host path with separator", "PLAYER.DAT", false, false, "/"},
      {"no trailing separator", "PLAYER.DAT", false, false, ""},
      {"DOS form, no trailing separator", "PLAYER.DAT", false, true, ""},
      {"DOS form with backslash", "PLAYER.DAT", false, true, "\\"},
      {"upper-cased path, lower-case file", "player.dat", true, false, "\\"},
      {"mixed-case file", "Player.Dat", false, false, "/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Sandbox box;
    box.BuildGame("[game]\nplayerFile = " + c.playerFile + "\n" + kSmallGame);
    std::string directory = c.upperCasePath ? UpperCased(box.game()) : box.game();
    if (c.dosForm) directory = DosForm(directory);
    box.WriteConfig(DefaultSlots(directory + c.ending));
    EXPECT_EQ(RunChangingNothing(box).Lines(), PlainLines(BatchLines()));
  }
}

TEST(RunTest, HtmlFlagAddsTheClosingLine) {
  Sandbox box;
  box.BuildGame(kSmallGame);
  Slots slots = DefaultSlots(box.game() + "/");
  slots[20] = {true, "HTML TRUE"};
  box.WriteConfig(slots);
  const Lines expected = Join({
      BatchLines(),
      {"", "  `0VELDRANK `!has created/updated your `%HTML Bulletin Files. "},
  });
  EXPECT_EQ(RunChangingNothing(box).Lines(), PlainLines(expected));
}

TEST(RunTest, RecordsBeyondTheTableArePassedOverWithALine) {
  const struct {
    int records;
    int passedOver;
  } cases[] = {{151, 0}, {152, 1}, {160, 9}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.records);
    Sandbox box;
    std::string description;
    for (int i = 0; i < c.records; ++i) {
      description +=
          "[player]\nname = P" + std::to_string(i) + "\nexperience = " + std::to_string(i) + "\n";
    }
    box.BuildGame(description);
    box.WriteConfig(DefaultSlots(box.game() + "/"));
    Lines expected = Join({kTitleLines, {kReadingLine}});
    if (c.passedOver > 0) {
      expected.push_back("  `@Only the first 151 player records were read; `%" +
                         std::to_string(c.passedOver) + " `@more were passed over.");
    }
    expected = Join({expected, kScriptLines});
    EXPECT_EQ(RunChangingNothing(box).Lines(), PlainLines(expected));
  }
}

// The player file is read under its lock: a lock file left behind by a program
// that has stopped is removed after the lock wait, and the run goes on.
TEST(RunTest, StalePlayerFileLockIsRemovedAndTheRunGoesOn) {
  Sandbox box;
  box.BuildGame(kSmallGame);
  box.WriteConfig(DefaultSlots(box.game() + "/"));
  const Snapshot before = box.TakeSnapshot();
  Sandbox::WriteFile(box.game() + "/PLAYER.DAX", "");

  const RunResult result = box.Run();
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.Lines(), PlainLines(BatchLines()));
  EXPECT_EQ(box.TakeSnapshot(), before);
}

}  // namespace
}  // namespace veldrank::e2e
