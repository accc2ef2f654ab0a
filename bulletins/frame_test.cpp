#include "bulletins/frame.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "context/config_table.h"
#include "gamedata/lock.h"
#include "platform/errors.h"
#include "platform/text_file.h"
#include "render/html_page.h"
#include "testing/bulletin_test_run.h"
#include "testing/faulty_file_system.h"
#include "testing/logging_file_system.h"
#include "tests/bulletin_texts.h"

namespace veldrank {
namespace {

using ::testing::ElementsAreArray;

class FrameTest : public ::testing::Test {
 protected:
  // A bulletin of `rows` rows "row 1", "row 2" ..., each followed by the pause
  // step. Returns the line counter as the bulletin was closed.
  int WriteRows(int rows) {
    BulletinFiles files(t_.run, base_, "T");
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
    BulletinFiles files(t_.run, base_, "T");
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
  BulletinFiles files(t_.run, base_, "T");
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
      BulletinFiles files(t_.run, c.base, "T");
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
      BulletinFiles files(run, base_, "T");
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
  EXPECT_FALSE(t_.fs->Exists(t_.dir / "TOP.htm"));
  t_.run.htmlEnabled = true;
  WriteRows(2);
  const std::vector<std::string> page = t_.Lines("TOP.htm");
  ASSERT_EQ(page.size(), 9u + 9u);
  EXPECT_EQ(page[1], "<TITLE> T </TITLE>");
  EXPECT_EQ(page[5], " ");
  EXPECT_EQ(page[6], "   T");
}

// The page holds the .ASC file's lines as they read back, pause-code lines
// included, and is made without reading the .ASC file: the same bytes as a
// page made from the file.
TEST_F(FrameTest, PageIsMadeInTheSamePassFromThePlainLines) {
  SetPauseCodes(true, "RemoteAccess");
  testing::LoggingFileSystem logged(*t_.fs);
  BatchContext run(logged, t_.clock, t_.console, t_.config);
  run.htmlEnabled = true;
  {
    BulletinFiles files(run, base_, "Tom & <Jerry> Caf\x82");
    files.WriteHeader({.titleIndent = 3, .title = {"`%T", "T"}, .columnHeads = {{"`$H", "H"}}});
    for (const char* row : {"`2A<B&C", "`%\xC4\xB3 Caf\x82", "`@two\rlines", "`0cut\x1A here"}) {
      for (int n = 0; n < 6; ++n) {
        files.WriteRow(row);
        files.PauseStep();
      }
    }
    files.WriteRow("after the end");
    files.Close();
  }
  std::vector<std::string> plain = SplitTextLines(t_.Read("TOP.ASC"));
  for (std::string& line : plain) line = HtmlLine(line);
  std::vector<std::string> page = {"<HTML>", "<TITLE> Tom &amp; &lt;Jerry&gt; Caf&#233; </TITLE>",
                                   "<BODY>", " ", "<PRE>"};
  page.insert(page.end(), plain.begin(), plain.end());
  page.insert(page.end(), {"</PRE>", " ", "</BODY>", "</HTML>"});
  EXPECT_EQ(t_.Read("TOP.htm"), Crlf(page));
  EXPECT_THAT(plain, ::testing::Contains("&lt;MoRE&gt;\x01"));
  EXPECT_EQ(plain.back(), "cut");
  for (const std::string& entry : logged.log) EXPECT_EQ(entry.find("open"), std::string::npos);
}

// With colour pages the page is made from the .ANS lines, pause-code lines
// left out.
TEST_F(FrameTest, ColourPageIsMadeFromTheAnsiLines) {
  t_.run.htmlEnabled = true;
  t_.run.colourPages = true;
  SetPauseCodes(true, "Renegade");
  WriteRows(20);
  const std::vector<std::string> page = t_.Lines("TOP.htm");
  ASSERT_GT(page.size(), 2u);
  EXPECT_EQ(page.front(), "<!DOCTYPE html>");
  EXPECT_EQ(page.back(), "</html>");
  std::vector<std::string> block;
  for (auto line = std::find(page.begin(), page.end(), "<pre>") + 1;
       line != page.end() && *line != "</pre>"; ++line) {
    block.push_back(*line);
  }
  ASSERT_EQ(block.size(), 6u + 20u + 1u) << "no pause-code line";
  EXPECT_EQ(block[1], "<span class=\"f7\">   </span><span class=\"f15\">T</span>");
  EXPECT_EQ(block[6], "<span class=\"f2\">row 1</span>");
  EXPECT_EQ(block[25], "<span class=\"f2\">row 20</span>");
  EXPECT_NE(t_.Read("TOP.ASC").find("%PA"), std::string::npos);
}

// Each file is made under its own lock, taken in turn: the .ANS file's, the
// .ASC file's, the page's; each lock goes once its file is in place.
TEST_F(FrameTest, PageIsMadeUnderItsOwnLock) {
  testing::LoggingFileSystem logged(*t_.fs);
  BatchContext run(logged, t_.clock, t_.console, t_.config);
  run.htmlEnabled = true;
  BulletinFiles files(run, base_, "T");
  files.WriteHeader({.titleIndent = 0, .title = {"A", "A"}});
  EXPECT_TRUE(t_.fs->Exists(t_.dir / "TOP.htX"));
  files.Close();
  std::vector<std::string> locks;
  for (const std::string& entry : logged.log) {
    if (entry.ends_with("X")) locks.push_back(entry);
  }
  EXPECT_THAT(locks, ElementsAreArray({"create TOP.ANX", "create TOP.ASX", "create TOP.htX",
                                       "remove TOP.ANX", "remove TOP.ASX", "remove TOP.htX"}));
  EXPECT_THAT(t_.Read("TOP.htm"), ::testing::EndsWith("</HTML>\r\n"));
}

// The locks of a bulletin's files are looked for together, in any letter
// case: one left by a stopped program under another case (each of the three
// in turn) is waited out and removed, and every lock is taken.
TEST_F(FrameTest, LockOfAnyOfItsFilesInAnotherCaseIsWaitedFor) {
  t_.run.htmlEnabled = true;
  for (const char* stale : {"top.anx", "Top.Asx", "TOP.HTX"}) {
    { std::ofstream(t_.dir / stale) << ""; }
    t_.clock.now = {};
    {
      BulletinFiles files(t_.run, base_, "T");
      EXPECT_GE(t_.clock.now, kLockWait) << stale;
      // By the names listed: a case-blind system finds the stale name in the new lock's.
      std::vector<std::string> names;
      for (const auto& entry : std::filesystem::directory_iterator(t_.dir.path())) {
        if (entry.path().filename().string().ends_with("X")) {
          names.push_back(entry.path().filename().string());
        }
      }
      EXPECT_THAT(names, ::testing::UnorderedElementsAre("TOP.ANX", "TOP.ASX", "TOP.htX")) << stale;
      files.Close();
    }
  }
}

// A numbered temporary file that a stopped run left beside one of a
// bulletin's files is seen in the bulletin's one look at its folder, and goes
// once that file is replaced.
TEST_F(FrameTest, NumberedLeftoverBesideAnyOfItsFilesGoesWithTheReplacement) {
  t_.run.htmlEnabled = true;
  for (const char* leftover : {"TOP.ANS.1.$$$", "TOP.ASC.1.$$$", "TOP.htm.1.$$$"}) {
    { std::ofstream(t_.dir / leftover) << "half"; }
    WriteRows(1);
    EXPECT_FALSE(std::filesystem::exists(t_.dir / leftover)) << leftover;
    EXPECT_EQ(t_.Lines("TOP.ASC").back(), " ") << leftover;
  }
}

// A page that cannot be made or written stops the run; the old page stays,
// and neither a lock file nor a temporary file is left.
TEST_F(FrameTest, PageErrorsStopTheRunAndKeepTheOldPage) {
  const std::string oldPage = "<HTML>\r\nold\r\n</HTML>\r\n";
  const struct Case {
    const char* what;
    std::function<void(FaultyFileSystem&)> fault;
    int code;
    std::string line;
  } cases[] = {
      {"lock", [](FaultyFileSystem& f) { f.FailCreate(f.EndsWith(".htX"), EACCES); }, EACCES,
       "creating lock file " + t_.dir / "TOP.htX"},
      {"create", [](FaultyFileSystem& f) { f.FailCreate(f.EndsWith(".htm"), EACCES); }, EACCES,
       "creating " + t_.dir / "TOP.htm"},
      {"opening lines", [](FaultyFileSystem& f) { f.FailWrite(f.EndsWith(".htm"), 1, ENOSPC); },
       ENOSPC, "writing " + t_.dir / "TOP.htm"},
      {"a row", [](FaultyFileSystem& f) { f.FailWrite(f.EndsWith(".htm"), 7, ENOSPC); }, ENOSPC,
       "writing " + t_.dir / "TOP.htm"},
      {"closing lines", [](FaultyFileSystem& f) { f.FailWrite(f.EndsWith(".htm"), 9, ENOSPC); },
       ENOSPC, "writing " + t_.dir / "TOP.htm"},
      {"close", [](FaultyFileSystem& f) { f.FailClose(f.EndsWith(".htm"), EIO); }, EIO,
       "closing " + t_.dir / "TOP.htm"},
  };
  for (const Case& c : cases) {
    std::ofstream(t_.dir / "TOP.htm", std::ios::binary) << oldPage;
    FaultyFileSystem faulty(*t_.fs);
    c.fault(faulty);
    BatchContext run(faulty, t_.clock, t_.console, t_.config);
    run.htmlEnabled = true;
    try {
      BulletinFiles files(run, base_, "T");
      files.WriteHeader({.titleIndent = 0, .title = {"A", "A"}});
      files.WriteRow("x");
      files.Close();
      ADD_FAILURE() << c.what << ": no error";
    } catch (const RunStop& e) {
      EXPECT_EQ(e.code(), c.code) << c.what;
      EXPECT_THAT(e.line(), ::testing::HasSubstr(c.line)) << c.what;
    }
    EXPECT_EQ(t_.Read("TOP.htm"), oldPage) << c.what;
    for (const char* name : {"TOP.ANX", "TOP.ASX", "TOP.htX", "TOP.htm.$$$"}) {
      EXPECT_FALSE(t_.fs->Exists(t_.dir / name)) << c.what << ": " << name;
    }
  }
}

}  // namespace
}  // namespace veldrank
