#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "bulletins/bulletins.h"
#include "context/config_table.h"
#include "render/colour.h"
#include "testing/bulletin_test_run.h"
#include "testing/logging_file_system.h"
#include "tests/bulletin_texts.h"

namespace veldrank {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

const std::vector<std::string> kNoIgms = {" ", "   Sad times, these.  No IGMs are installed."};

class IgmsInstalledTest : public ::testing::Test {
 protected:
  IgmsInstalledTest() {
    t_.config[11].path = t_.dir / "IGMS";
    t_.run.thirdPartyPath = t_.dir / "3RDPARTY.DAT";
  }

  // Writes the bulletin from a 3RDPARTY.DAT of these bytes (none: no file) and
  // returns the .ASC lines after the header, the closing blank line left out.
  std::vector<std::string> Write(const std::optional<std::string>& list) {
    std::filesystem::remove(t_.dir / "3RDPARTY.DAT");
    if (list) std::ofstream(t_.dir / "3RDPARTY.DAT", std::ios::binary) << *list;
    WriteIgmsInstalled(t_.run);
    return Body("IGMS.ASC");
  }
  // Below the header's five lines (no column heads), above the closing blank line.
  std::vector<std::string> Body(const std::string& file) { return t_.Body(file, 5); }

  TestRun t_;
};

TEST_F(IgmsInstalledTest, ScreenLinesHeaderAndEmptyListing) {
  Write(std::nullopt);
  EXPECT_THAT(t_.console.lines, ElementsAre("", "  Reading in 3RDPARTY.DAT ...",
                                            "    Writing \"LORD IGMS INSTALLED bulletin ...", ""));
  EXPECT_THAT(t_.Lines("IGMS.ASC"),
              ElementsAre(" ", std::string(18, ' ') + "Legend of the Red Dragon - IGMS INSTALLED",
                          std::string(24, ' ') + "VeldRank v2.30 by the VeldRank developers", " ",
                          kSeparator, " ", "   Sad times, these.  No IGMs are installed.", " "));
  EXPECT_THAT(
      t_.Lines("IGMS.ANS"),
      ElementsAre(
          " ",
          std::string(18, ' ') + "\033[1;37mLegend of the Red Dragon - \033[1;35mIGMS INSTALLED",
          std::string(24, ' ') +
              "\033[1;33mVeldRank v2.30 \033[1;37mby \033[1;36mthe VeldRank developers",
          " ", "\033[1;32m" + kSeparator, " ",
          "  \033[1;36mSad times, these.  No IGMs are installed.\033[1;37m", " "));
  EXPECT_FALSE(t_.fs->Exists(t_.dir / "3RDPARTY.DAX"));
}

TEST_F(IgmsInstalledTest, SecondLineOfEachPairIsListed) {
  const std::string longLine(300, 'L');
  const struct Case {
    const char* label;
    std::optional<std::string> list;
    std::vector<std::string> rows;
  } cases[] = {
      {"four lines", "A\r\nB\r\nC\r\nD\r\n", {"B", "D"}},
      {"a comment inside a pair", "A\r\n;note\r\nB\r\n", {"B"}},
      {"a last unpaired line", "A\nB\nC", {"B"}},
      {"a semicolon after a blank is no comment", "A\r\n ;shown\r\n", {" ;shown"}},
      {"an empty second line", "A\r\n\r\n", {""}},
      {"an empty first line", "\r\nB\r\n", {"B"}},
      {"colour codes in the listed line", "A\r\n`2Barak's `%House\r\n", {"Barak's House"}},
      {"a long line is cut", "A\r\n" + longLine + "\r\nB\r\nC\r\n", {longLine.substr(0, 255), "C"}},
      {"a Ctrl-Z ends the list", "A\r\nB\r\n\x1a\r\nC\r\nD\r\n", {"B"}},
      {"comments only", ";one\r\n;two\r\n", kNoIgms},
      {"one line only", "A\r\n", kNoIgms},
      {"an empty file", "", kNoIgms},
      {"no file", std::nullopt, kNoIgms},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_THAT(Write(c.list), ElementsAreArray(c.rows));
  }
}

TEST_F(IgmsInstalledTest, AnsiRowIsIndentedAndColoured) {
  Write("A\r\n`!Castle `%Coldrake\r\nB\r\n\r\n");
  EXPECT_THAT(Body("IGMS.ANS"),
              ElementsAre(RenderAnsi("  `2`!Castle `%Coldrake`%").str(), "  \033[0;32m\033[1;37m"));
}

TEST_F(IgmsInstalledTest, ListThatIsADirectoryIsMissing) {
  std::filesystem::create_directory(t_.dir / "3RDPARTY.DAT");
  WriteIgmsInstalled(t_.run);
  EXPECT_THAT(Body("IGMS.ASC"), ElementsAreArray(kNoIgms));
}

// Listed rows are counted for the pause codes; every line read is a pause step.
TEST_F(IgmsInstalledTest, PauseCodeFollowsTheEighteenthListedRow) {
  t_.config[kPauseCodesSlot].enabled = true;
  t_.config[kBbsSoftwareSlot].path = "Renegade";
  std::string list;
  std::vector<std::string> expected;
  for (int n = 1; n <= 20; ++n) {
    list += ";comment\r\nIGM.EXE\r\n;comment\r\nIGM " + std::to_string(n) + "\r\n";
    expected.push_back("IGM " + std::to_string(n));
    if (n == 18) expected.push_back("%PA");
  }
  EXPECT_THAT(Write(list), ElementsAreArray(expected));
}

// The list's lock is taken before the existence test and released after the pair is closed.
TEST_F(IgmsInstalledTest, ListIsReadUnderItsLockUntilThePairIsClosed) {
  for (const bool present : {true, false}) {
    SCOPED_TRACE(present ? "list present" : "no list");
    std::filesystem::remove(t_.dir / "3RDPARTY.DAT");
    if (present) std::ofstream(t_.dir / "3RDPARTY.DAT") << "A\r\nB\r\n";
    testing::LoggingFileSystem logging(*t_.fs);
    BatchContext run(logging, t_.clock, t_.console, t_.config);
    t_.config[11].path = t_.dir / "IGMS";
    run.thirdPartyPath = t_.dir / "3RDPARTY.DAT";
    WriteIgmsInstalled(run);
    std::vector<std::string> expected = {"create IGMS.ANX", "create IGMS.ANS", "create IGMS.ASX",
                                         "create IGMS.ASC", "create 3RDPARTY.DAX"};
    if (present) expected.push_back("open 3RDPARTY.DAT");
    expected.insert(expected.end(), {"remove IGMS.ANX", "remove IGMS.ASX", "remove 3RDPARTY.DAX"});
    if (present) expected.push_back("close 3RDPARTY.DAT");
    EXPECT_THAT(logging.log, ElementsAreArray(expected));
  }
}

}  // namespace
}  // namespace veldrank
