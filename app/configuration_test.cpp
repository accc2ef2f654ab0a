#include "app/configuration.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/errors.h"
#include "platform/file_system.h"
#include "testing/fake_clock.h"
#include "testing/faulty_file_system.h"
#include "testing/step_recording_file_system.h"
#include "testing/temp_dir.h"

namespace veldrank {
namespace {

using namespace std::string_literals;

class ConfigurationTest : public ::testing::Test {
 protected:
  void WriteFile(const std::string& contents) {
    std::ofstream(path_, std::ios::binary) << contents;
  }
  std::string ReadFile() {
    std::ifstream in(path_, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  ConfigTable Read() {
    ConfigTable table;
    ReadConfiguration(*fs_, clock_, path_, &table);
    return table;
  }
  // 42 lines ending in CR LF; slot n gets flag `flag` and path "PATH<n>".
  static std::string FileOf(const std::string& flag, int slots = kConfigSlotCount,
                            const std::string& end = "\r\n") {
    std::string text;
    for (int n = 0; n < slots; ++n) text += flag + end + "PATH" + std::to_string(n) + end;
    return text;
  }

  TempDir dir_;
  std::string path_ = dir_ / "VELDRANK.CFG";
  std::unique_ptr<FileSystem> fs_ = MakeHostFileSystem();
  FakeClock clock_;
};

TEST_F(ConfigurationTest, OnlyFalseInAnyCaseClearsAFlag) {
  const struct {
    const char* line;
    bool enabled;
  } cases[] = {{"FALSE", false}, {"false", false}, {"False", false}, {"TRUE", true},  {"Yes", true},
               {"0", true},      {"", true},       {"FALSE ", true}, {" FALSE", true}};
  for (const auto& c : cases) {
    WriteFile(FileOf(c.line));
    const ConfigTable table = Read();
    for (int n = 0; n < kConfigSlotCount; ++n) {
      EXPECT_EQ(table[n].enabled, c.enabled) << "flag line \"" << c.line << "\" slot " << n;
      EXPECT_EQ(table[n].path, "PATH" + std::to_string(n));
    }
  }
}

TEST_F(ConfigurationTest, ShortFileLeavesLaterSlotsSetWithEmptyPath) {
  WriteFile(FileOf("FALSE", 20));  // 40 lines: slots 0 to 19
  const ConfigTable table = Read();
  EXPECT_FALSE(table[19].enabled);
  EXPECT_TRUE(table[kHtmlSlot].enabled);
  EXPECT_EQ(table[kHtmlSlot].path, "");

  WriteFile("");
  const ConfigTable empty = Read();
  for (const ConfigSlot& slot : empty.slots) {
    EXPECT_TRUE(slot.enabled);
    EXPECT_TRUE(slot.path.empty());
  }
}

TEST_F(ConfigurationTest, EveryLineEndStyleReadsTheSame) {
  for (const char* end : {"\r\n", "\n", "\r"}) {
    WriteFile(FileOf("FALSE", kConfigSlotCount, end));
    const ConfigTable table = Read();
    EXPECT_FALSE(table[0].enabled) << "line end " << int(end[0]);
    EXPECT_EQ(table[20].path, "PATH20");
  }
}

TEST_F(ConfigurationTest, LongLinesAreCutAtOneHundredCharacters) {
  const std::string longPath(150, 'p');
  const std::string longFalse = "FALSE" + std::string(120, ' ');
  WriteFile("TRUE\r\n" + longPath + "\r\n" + longFalse + "\r\nnext\r\n");
  const ConfigTable table = Read();
  EXPECT_EQ(table[0].path, std::string(100, 'p'));
  EXPECT_TRUE(table[1].enabled);  // "FALSE" and 95 blanks is not "FALSE"
  EXPECT_EQ(table[1].path, "next");
}

// A path line longer than a path is known to be cut, so that no file is
// written under its first 100 characters; the line is kept as far as a line is
// read. One of exactly 100 characters is a path like any other.
TEST_F(ConfigurationTest, PathLineLongerThanAPathIsKnownToBeCut) {
  const struct {
    std::size_t length;
    bool cut;
    std::size_t kept;  // of the line, in longPathLine
  } cases[] = {{100, false, 0}, {101, true, 101}, {255, true, 255}, {300, true, 255}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    std::string line;
    while (line.size() < c.length) line += "C:\\BULL\\" + std::to_string(line.size());
    line.resize(c.length);
    for (const int slot : {0, 14}) {
      std::string text;
      for (int n = 0; n < kConfigSlotCount; ++n) {
        text += "TRUE\r\n" + (n == slot ? line : "PATH" + std::to_string(n)) + "\r\n";
      }
      WriteFile(text);
      const ConfigTable table = Read();
      for (int n = 0; n < kConfigSlotCount; ++n) {
        EXPECT_EQ(table[n].PathCut(), n == slot && c.cut) << "slot " << n;
      }
      EXPECT_EQ(table[slot].path, line.substr(0, 100));
      EXPECT_EQ(table[slot].longPathLine, line.substr(0, c.kept));
      EXPECT_EQ(table[slot + 1].path, "PATH" + std::to_string(slot + 1));
    }
  }
}

TEST_F(ConfigurationTest, BinaryBytesAreKeptAndCtrlZEndsTheFile) {
  WriteFile("TRUE\r\nA\x01\xff\0B\r\nFALSE\r\nC\x1aignored\r\nFALSE\r\n"s);
  const ConfigTable table = Read();
  EXPECT_EQ(table[0].path, std::string("A\x01\xff\0B", 5));
  EXPECT_FALSE(table[1].enabled);
  EXPECT_EQ(table[1].path, "C");
  EXPECT_TRUE(table[2].enabled);  // past the Ctrl-Z every line is empty
}

TEST_F(ConfigurationTest, ReadingLeavesNoLockFile) {
  WriteFile(FileOf("TRUE"));
  Read();
  EXPECT_FALSE(fs_->Exists(dir_ / "VELDRANK.CFX"));
}

TEST_F(ConfigurationTest, WritesFortyTwoLinesWithNormalisedFlags) {
  ConfigTable table;
  table[3] = {false, "C:\\BBS\\MYSTIC"};
  table[0] = {true, "C:\\BBS\\TOP"};
  WriteConfiguration(*fs_, clock_, path_, table);
  const std::string written = ReadFile();
  std::string expected = "TRUE\r\nC:\\BBS\\TOP\r\n";
  for (int n = 1; n < kConfigSlotCount; ++n) {
    expected += "FALSE\r\n";
    expected += n == 3 ? "C:\\BBS\\MYSTIC\r\n" : "\r\n";
  }
  EXPECT_EQ(written, expected);
}

// Flag lines are normalised. A path line longer than a path goes back as it was
// read (a line as far as 255 characters), not cut into another file's name,
// unless setup has given its slot a path of its own meanwhile.
TEST_F(ConfigurationTest, ReadThenWriteKeepsTheFileButForFlags) {
  const auto pathOf = [](int n) {
    if (n == 5 || n == 6) return std::string(130, 'x');
    if (n == 7) return std::string(300, 'y');
    return "C:\\BULL\\B" + std::to_string(n);
  };
  std::string original;
  std::string normalised;
  for (int n = 0; n < kConfigSlotCount; ++n) {
    const std::string flag = n % 3 == 0 ? "false" : (n % 3 == 1 ? "Yes" : "TRUE");
    original += flag + "\r\n" + pathOf(n) + "\r\n";
    normalised += std::string(n % 3 == 0 ? "FALSE" : "TRUE") + "\r\n" +
                  (n == 6 ? "C:\\BULL\\NEW" : pathOf(n).substr(0, 255)) + "\r\n";
  }
  WriteFile(original);
  ConfigTable table = Read();
  table[6].path = "C:\\BULL\\NEW";
  WriteConfiguration(*fs_, clock_, path_, table);
  EXPECT_EQ(ReadFile(), normalised);
}

// The new file is on the disk before it takes the old one's place, and the
// lock goes only once it has: a power cut never leaves an empty VELDRANK.CFG,
// and a reader waiting for the lock reads the new settings.
TEST_F(ConfigurationTest, NewFileIsFlushedBeforeItReplacesTheOldOneUnderTheLock) {
  WriteFile("old settings\r\n");
  StepRecordingFileSystem steps(*fs_);
  WriteConfiguration(steps, clock_, path_, ConfigTable());
  EXPECT_EQ(steps.steps, (std::vector<std::string>{
                             "create VELDRANK.CFX",
                             "create VELDRANK.CFG.$$$",
                             "write VELDRANK.CFG.$$$",
                             "sync VELDRANK.CFG.$$$",
                             "close VELDRANK.CFG.$$$",
                             "rename VELDRANK.CFG.$$$ VELDRANK.CFG",
                             "remove VELDRANK.CFX",
                         }));
}

TEST_F(ConfigurationTest, FailedWriteStopsTheRunAndNeverLooksLikeSuccess) {
  std::filesystem::create_directory(dir_ / "FOLDER.CFG");
  WriteFile("old settings\r\n");
  const struct Case {
    const char* what;
    std::string path;
    int error;
    void (*arrange)(FaultyFileSystem&);
  } cases[] = {
      {"disk full", path_, ENOSPC,
       [](FaultyFileSystem& fs) { fs.FailWrite(FaultyFileSystem::AnyPath(), 1, ENOSPC); }},
      {"close fails", path_, EIO,
       [](FaultyFileSystem& fs) { fs.FailClose(FaultyFileSystem::EndsWith(".CFG"), EIO); }},
      {"flush fails", path_, EIO,
       [](FaultyFileSystem& fs) { fs.FailSync(FaultyFileSystem::AnyPath(), EIO); }},
      {"rename fails", path_, EXDEV,
       [](FaultyFileSystem& fs) { fs.FailRename(FaultyFileSystem::AnyPath(), EXDEV); }},
      {"a directory", dir_ / "FOLDER.CFG", EISDIR, [](FaultyFileSystem&) {}},
      {"a vanished folder", dir_ / "gone/VELDRANK.CFG", ENOENT, [](FaultyFileSystem&) {}},
  };
  for (const Case& c : cases) {
    FaultyFileSystem faulty(*fs_);
    c.arrange(faulty);
    try {
      WriteConfiguration(faulty, clock_, c.path, ConfigTable());
      ADD_FAILURE() << c.what << ": no error";
    } catch (const RunStop& e) {
      EXPECT_EQ(e.code(), c.error) << c.what;
      // The file, or its lock file (in a vanished folder the lock is made first).
      const std::string host = fs_->HostPath(c.path);
      EXPECT_NE(e.line().find(host.substr(0, host.size() - 1)), std::string::npos) << e.line();
    }
    EXPECT_EQ(ReadFile(), "old settings\r\n") << c.what;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()),
                            std::filesystem::directory_iterator()),
              2)
        << c.what << ": only the old file and the folder, no lock and no temporary file";
  }
}

}  // namespace
}  // namespace veldrank
