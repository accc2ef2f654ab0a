#include "bulletins/frame.h"

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "context/config_table.h"
#include "gamedata/lock.h"
#include "platform/errors.h"
#include "testing/bulletin_test_run.h"
#include "testing/faulty_file_system.h"
#include "tests/bulletin_texts.h"

namespace veldrank {
namespace {

using ::testing::ElementsAreArray;

class FrameTest : public ::testing::Test {
 protected:
  // A bulletin of `rows` rows "row 1", "row 2" ..., each followed by the pause
  // step. Returns the line counter as the bulletin was closed.
  int WriteRows(int rows) {
    BulletinFiles files(t_.run, base_);
    files.WriteHeader({.titleIndent = 3, .title = {"`%T", "T"}, .columnHeads = {{"`$H", "H"}}});
    for (int n = 1; n <= rows; ++n) {
      files.WriteRow("`2row " + std::to_string(n));
      files.PauseStep();
    }
    files.Close();
    return files.lineCounter();
  }
  void SetPauseCodes(bool on, const std::string& software) {
    t_.config[kPauseCodesSlot].enabled = on;
    t_.config[kBbsSoftwareSlot].path = software;
  }

  TestRun t_;
  std::string base_ = t_.dir / "TOP";
};

TEST_F(FrameTest, HeaderRowsAndFooterInBothFiles) {
  WriteRows(1);
  EXPECT_EQ(t_.Read("TOP.ANS"),
            " \r\n"
            "   \033[1;37mT\r\n"
            "                        \033[1;33mVeldRank v2.30 \033[1;37mby \033[1;36mthe VeldRank "
            "developers\r\n"
            " \r\n"
            "\033[1;33mH\r\n"
            "\033[1;32m" +
                kSeparator +
                "\r\n"
                "\033[0;32mrow 1\r\n"
                " \r\n");
  EXPECT_EQ(t_.Read("TOP.ASC"), " \r\n   T\r\n" + std::string(24, ' ') +
                                    "VeldRank v2.30 by the VeldRank developers\r\n \r\nH\r\n" +
                                    kSeparator + "\r\nrow 1\r\n \r\n");
  EXPECT_FALSE(t_.fs->Exists(t_.dir / "TOP.ANX"));
  EXPECT_FALSE(t_.fs->Exists(t_.dir / "TOP.ASX"));
  EXPECT_FALSE(t_.fs->Exists(t_.dir / "TOP.htm"));
}

TEST_F(FrameTest, HeaderVariants) {
  {
    BulletinFiles files(t_.run, base_);
    files.WriteHeader({.titleIndent = 0,
                       .title = {"A", "A"},
                       .columnHeads = {},
                       .openingBlankLines = 2,
                       .blankAfterByline = false});
    files.Close();
    EXPECT_EQ(files.lineCounter(), 5);
  }
  const std::vector<std::string> expected = {
      " ", " ",        "A", std::string(24, ' ') + "VeldRank v2.30 by the VeldRank developers",
      "",  kSeparator, " "};
  EXPECT_THAT(t_.Lines("TOP.ASC"), ElementsAreArray(expected));
}

// Lines written besides the rows (messages, blank lines) take no part in the count.
TEST_F(FrameTest, LinesBesidesTheRowsAreNotCounted) {
  SetPauseCodes(true, "Renegade");
  BulletinFiles files(t_.run, base_);
  files.WriteHeader({.titleIndent = 0, .title = {"A", "A"}});
  for (int n = 0; n < 30; ++n) files.WriteLines(" ", " ");
  EXPECT_EQ(files.lineCounter(), 5);
  files.Close();
}

// Where the pause-code lines fall in a 50-row bulletin, and what they hold.
TEST_F(FrameTest, PauseCodesFollowRowEighteenAndThenEveryTwentyThree) {
  const struct Case {
    bool on;
    const char* software;
    const char* ansi;  // nullptr: no pause line
    const char* plain;
  } cases[] = {
      {true, "Ezycom", "\033[0;32mPress a Key...\033[1;37m\x01", "Press a Key...\x01"},
      {true, "Renegade", "%PA", "%PA"},
      {true, "Wildcat!", "@Pause@", "@Pause@"},
      {true, "RemoteAccess", "\033[0;32m<MoRE>\033[1;37m\x01", "<MoRE>\x01"},
      {true, "renegade", nullptr, nullptr},
      {true, "- NOT USED -", nullptr, nullptr},
      {true, "", nullptr, nullptr},
      {false, "Renegade", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SetPauseCodes(c.on, c.software);
    WriteRows(50);
    std::vector<std::string> ansi;
    std::vector<std::string> plain;
    for (int n = 1; n <= 50; ++n) {
      ansi.push_back("\033[0;32mrow " + std::to_string(n));
      plain.push_back("row " + std::to_string(n));
      if (c.ansi != nullptr && (n == 18 || n == 41)) {
        ansi.push_back(c.ansi);
        plain.push_back(c.plain);
      }
    }
    ansi.push_back(" ");
    plain.push_back(" ");
    std::vector<std::string> ansiFile = t_.Lines("TOP.ANS");
    std::vector<std::string> plainFile = t_.Lines("TOP.ASC");
    ansiFile.erase(ansiFile.begin(), ansiFile.begin() + 6);
    plainFile.erase(plainFile.begin(), plainFile.begin() + 6);
    EXPECT_THAT(ansiFile, ElementsAreArray(ansi)) << c.software << " on " << c.on;
    EXPECT_THAT(plainFile, ElementsAreArray(plain)) << c.software << " on " << c.on;
  }
}

TEST_F(FrameTest, PauseStepResetsTheCounter) {
  SetPauseCodes(false, "Renegade");
  EXPECT_EQ(WriteRows(3), 0);

  // On, with a software that has no pause code: back to 0 at 23 all the same.
  SetPauseCodes(true, "- NOT USED -");
  EXPECT_EQ(WriteRows(17), 22);
  EXPECT_EQ(WriteRows(18), 0);
}

TEST_F(FrameTest, StaleLockOfTheAnsiFileIsRemovedAfterTheWait) {
  std::ofstream(t_.dir / "TOP.ANX") << "";
  WriteRows(1);
  EXPECT_GE(t_.clock.now, kLockWait);
  EXPECT_FALSE(t_.fs->Exists(t_.dir / "TOP.ANX"));
  EXPECT_EQ(t_.Lines("TOP.ANS").size(), 8u);
}

TEST_F(FrameTest, FileErrorsStopTheRun) {
  std::filesystem::create_directory(t_.dir / "ISDIR.ANS");
  const struct Case {
    std::string base;
    int error;
    std::string line;
  } cases[] = {
      {t_.dir / "missing/TOP", ENOENT,
       "Runtime error 2 creating lock file " + t_.dir / "missing/TOP.ANX" +
           ": No such file or directory"},
      {t_.dir / "ISDIR", EISDIR,
       "Runtime error 21 creating " + t_.dir / "ISDIR.ANS" + ": Is a directory"},
  };
  for (const Case& c : cases) {
    try {
      BulletinFiles files(t_.run, c.base);
      FAIL() << "no error for " << c.base;
    } catch (const RunStop& e) {
      EXPECT_EQ(e.code(), c.error);
      EXPECT_EQ(e.line(), c.line);
    }
  }
  EXPECT_FALSE(t_.fs->Exists(t_.dir / "missing"));
  // The lock taken before the stop is not left for the next run to wait out.
  EXPECT_FALSE(t_.fs->Exists(t_.dir / "ISDIR.ANX"));
}

TEST_F(FrameTest, FailedWriteOrCloseStopsTheRun) {
  for (const bool failClose : {false, true}) {
    FaultyFileSystem faulty(*t_.fs);
    if (failClose) {
      faulty.FailClose(FaultyFileSystem::EndsWith(".ASC"), ENOSPC);
    } else {
      faulty.FailWrite(FaultyFileSystem::EndsWith(".ASC"), 3, ENOSPC);
    }
    BatchContext run(faulty, t_.clock, t_.console, t_.config);
    try {
      BulletinFiles files(run, base_);
      files.WriteHeader({.titleIndent = 0, .title = {"A", "A"}, .columnHeads = {}});
      files.WriteRow("x");
      files.Close();
      FAIL() << "no error";
    } catch (const RunStop& e) {
      EXPECT_EQ(e.code(), ENOSPC);
      EXPECT_THAT(e.line(), ::testing::HasSubstr(t_.dir / "TOP.ASC"));
    }
    // Neither lock file nor temporary file is left.
    for (const char* name : {"TOP.ANX", "TOP.ASX", "TOP.ANS.$$$", "TOP.ASC.$$$"}) {
      EXPECT_FALSE(t_.fs->Exists(t_.dir / name)) << name << (failClose ? " (close)" : " (write)");
    }
  }
}

TEST_F(FrameTest, PageIsMadeOnlyWhenHtmlIsOn) {
  WriteRows(2);
  WriteHtmlPage(t_.run, base_, "PLAYER RANKINGS");
  EXPECT_FALSE(t_.fs->Exists(t_.dir / "TOP.htm"));
  t_.run.htmlEnabled = true;
  WriteHtmlPage(t_.run, base_, "PLAYER RANKINGS");
  const std::vector<std::string> page = t_.Lines("TOP.htm");
  ASSERT_EQ(page.size(), 9u + 9u);
  EXPECT_EQ(page[1], "<TITLE> PLAYER RANKINGS </TITLE>");
  EXPECT_EQ(page[5], " ");
  EXPECT_EQ(page[6], "   T");
}

}  // namespace
}  // namespace veldrank
