/*
 * Tests Windows path checking and file access in two layers: CheckWindowsPath on bare strings, and
 * then the FileSystem from MakeHostFileSystem on real files. Each TEST_F runs on a fresh fixture
 * whose constructor lays out Bbs\lord\player.dat, so a test may change files without affecting the
 * next. Starting contents and results on disk mostly go through the standard library helpers, not
 * the code under test, so a fault there cannot hide itself. Errors are errno values, returned
 * directly or set through an int pointer beside a null result.
 */
#include "platform/windows_file_system.h"

#include <windows.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/errors.h"
#include "platform/file_system.h"
#include "platform/temp_dir.h"

namespace veldrank {
namespace {

using ::testing::UnorderedElementsAre;

TEST(WindowsPathTest, PathFormsGoToTheSystemOrAreRefused) {
  struct Case {
    // A std::string, not a char pointer, because the last row holds a NUL. Its length of 16 is 11
    // characters, the NUL and 4 more; without it the literal would end at the NUL and test plain
    // C:\BULL\TOP, which is a valid path.
    std::string path;
    int check;
  };
  const Case cases[] = {
      // Drive letters, both separators, relative and drive-relative paths.
      {"C:\\LORD\\PLAYER.DAT", 0},
      {"c:/lord/player.dat", 0},
      {"C:\\LORD/PLAYER.DAT", 0},
      {"C:PLAYER.DAT", 0},
      {"\\LORD\\PLAYER.DAT", 0},
      {"LORD\\PLAYER.DAT", 0},
      {"..\\BULL\\TOP.ANS", 0},
      // A trailing separator names a folder; it is kept.
      {"C:\\LORD\\", 0},
      {"C:/LORD/", 0},
      {"C:\\", 0},
      // UNC names of a share are files on a disk too.
      {"\\\\server\\bbs\\BULL\\TOP.ANS", 0},
      {"//server/bbs/BULL/TOP.ANS", 0},
      // The device and raw namespaces are refused.
      {"\\\\.\\COM1", EINVAL},
      {"//./PhysicalDrive0", EINVAL},
      {"\\\\?\\C:\\LORD\\PLAYER.DAT", EINVAL},
      {"\\??\\C:\\LORD\\PLAYER.DAT", EINVAL},
      // Device names as the last part, with any extension, in any case.
      {"C:\\BULL\\CON.ANS", EINVAL},
      {"nul", EINVAL},
      {"C:\\BULL\\Lpt1.ANX", EINVAL},
      {"C:\\BULL\\COM9", EINVAL},
      {"C:\\BULL\\AUX .TXT", EINVAL},
      {"C:CONOUT$", EINVAL},
      {"C:\\BULL\\COM0.ANS", 0},
      {"C:\\BULL\\CONSOLE.ANS", 0},
      {"C:\\CON\\TOP.ANS", 0},
      // A colon anywhere but after the drive letter names a file's stream.
      {"C:\\BULL\\TOP.ANS:hidden", EINVAL},
      {"TOP.ANS:hidden:$DATA", EINVAL},
      {"1:\\TOP.ANS", EINVAL},
      {std::string("C:\\BULL\\TOP\0.ANS", 16), EINVAL},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CheckWindowsPath(c.path), c.check) << "for " << c.path;
  }
}

// Binary mode here and in ReadHostFile keeps "\r\n" as two bytes; text mode would translate line
// ends, and the comparisons of batch file contents would no longer be exact.
void WriteHostFile(const std::string& path, const std::string& contents) {
  std::ofstream out(path, std::ios::binary);
  out << contents;
}

std::string ReadHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream contents;
  contents << in.rdbuf();
  return contents.str();
}

// The iterator gives names in no specified order, so callers compare with UnorderedElementsAre.
// That match is also exact, so a leftover temporary file fails it.
std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

class WindowsFileSystemTest : public ::testing::Test {
 protected:
  WindowsFileSystemTest() {
    // The folder as DOS writes it: a drive letter and backslashes.
    base = std::filesystem::path(dir.path()).make_preferred().string();
    std::filesystem::create_directories(base + "\\Bbs\\lord");
    WriteHostFile(base + "\\Bbs\\lord\\player.dat", "records");
  }

  // The error starts at -1, so finding 0 proves that the open call set it. A failed open returns a
  // marker text, which makes the caller's comparison fail instead of following a null pointer. One
  // read of up to 1 << 20 (1,048,576) bytes is ample for the fixture's file.
  std::string ReadAll(std::string_view path) {
    int error = -1;
    std::unique_ptr<InputFile> file = fs->OpenForReading(path, &error);
    EXPECT_EQ(error, 0) << path;
    if (!file) return "<not opened>";
    std::string contents;
    EXPECT_EQ(file->Read(1 << 20, &contents), 0);
    return contents;
  }

  // Declared first and so destroyed last, after the file system object.
  TempDir dir;
  std::string base;
  std::unique_ptr<FileSystem> fs = MakeHostFileSystem();
};

TEST_F(WindowsFileSystemTest, PathFormsOfOneFileAndItsFolder) {
  // The drive letter and colon: "C:" from a base such as C:\Temp\x. Followed by a name without a
  // backslash, it makes a drive-relative path.
  const std::string drive = base.substr(0, 2);
  const std::filesystem::path saved = std::filesystem::current_path();
  // The relative and drive-relative rows resolve against the current folder, which belongs to the
  // whole process and must be put back at the end.
  std::filesystem::current_path(base);
  struct Case {
    std::string path;
    bool exists;
    bool directory;
    bool readable;
  };
  // The refused rows point at a file that does exist, so their three false values come from the
  // form of the path. A folder exists but does not count as readable.
  const Case cases[] = {
      {base + "\\Bbs\\lord\\player.dat", true, false, true},
      {base + "\\BBS\\LORD\\PLAYER.DAT", true, false, true},  // the system's case-blind names
      {base + "/bbs/Lord/Player.Dat", true, false, true},
      {"Bbs\\lord\\PLAYER.DAT", true, false, true},
      {".\\BBS\\..\\BBS\\LORD\\PLAYER.DAT", true, false, true},
      {drive + "BBS\\LORD\\PLAYER.DAT", true, false, true},  // the drive's current folder
      {base + "\\BBS\\LORD", true, true, false},
      {base + "\\BBS\\LORD\\", true, true, false},
      {base + "/BBS/LORD/", true, true, false},
      {base + "\\BBS\\LORD\\PLAYER.DAT\\", false, false, false},  // no folder
      {base + "\\BBS\\LORD\\MISSING.DAT", false, false, false},
      {base + "\\BBS\\LORD\\NUL", false, false, false},  // a device, refused
      {base + "\\BBS\\LORD\\PLAYER.DAT:stream", false, false, false},
      {"\\\\.\\" + base + "\\BBS\\LORD\\PLAYER.DAT", false, false, false},
      {"\\\\?\\" + base + "\\BBS\\LORD\\PLAYER.DAT", false, false, false},
  };
  for (const Case& c : cases) {
    // EXPECT, not ASSERT: a failing row must not return before the current folder is restored.
    EXPECT_EQ(fs->Exists(c.path), c.exists) << c.path;
    EXPECT_EQ(fs->IsDirectory(c.path), c.directory) << c.path;
    EXPECT_EQ(fs->CanRead(c.path), c.readable) << c.path;
  }
  std::filesystem::current_path(saved);
}

TEST_F(WindowsFileSystemTest, ReadingIsBoundedAndOnlyOfDiskFiles) {
  EXPECT_EQ(ReadAll(base + "\\BBS\\LORD\\PLAYER.DAT"), "records");
  int error = 0;
  std::unique_ptr<InputFile> file = fs->OpenForReading(base + "\\BBS\\LORD\\PLAYER.DAT", &error);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->Size(), 7);
  std::string part;
  EXPECT_EQ(file->Read(3, &part), 0);
  EXPECT_EQ(part, "rec");
  // The string is passed again uncleared, and more is asked for than the file holds. That is no
  // error, and the string must then hold all 7 bytes.
  EXPECT_EQ(file->Read(100, &part), 0);
  EXPECT_EQ(part, "records");

  struct Case {
    std::string path;
    int error;
  };
  const Case refused[] = {
      {base + "\\BBS\\LORD", EISDIR},
      {base + "\\BBS\\LORD\\", EISDIR},
      {base + "\\BBS\\LORD\\MISSING.DAT", ENOENT},
      {base + "\\BBS\\GONE\\PLAYER.DAT", ENOENT},
      {base + "\\BBS\\LORD\\CON", EINVAL},
      {"\\\\.\\" + base + "\\BBS\\LORD\\PLAYER.DAT", EINVAL},
  };
  for (const Case& c : refused) {
    EXPECT_EQ(fs->OpenForReading(c.path, &error), nullptr) << c.path;
    EXPECT_EQ(error, c.error) << c.path;
  }
}

TEST_F(WindowsFileSystemTest, CreatedFileReplacesTheOldOneWholeWhenClosed) {
  const std::string path = base + "\\BBS\\TOP.ANS";
  WriteHostFile(path, "old bulletin");
  int error = -1;
  std::unique_ptr<OutputFile> file = fs->Create(base + "/bbs/top.ans", &error);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(file->Write("new "), 0);
  // 102,400 bytes after the first 4, so the replacement is tested with far more than a small
  // write.
  EXPECT_EQ(file->Write(std::string(100 * 1024, 'x')), 0);
  EXPECT_EQ(ReadHostFile(path), "old bulletin") << "the old file stays until the new one is whole";
  EXPECT_EQ(file->Close(), 0);
  EXPECT_EQ(ReadHostFile(path), "new " + std::string(100 * 1024, 'x'));
  EXPECT_THAT(NamesIn(base + "\\BBS"), UnorderedElementsAre("lord", "TOP.ANS"))
      << "no temporary file is left, and the name keeps its case";
  // A second Close reports EBADF rather than repeating the replacement.
  EXPECT_EQ(file->Close(), EBADF);
}

TEST_F(WindowsFileSystemTest, FileDroppedBeforeItsCloseLeavesTheOldOne) {
  const std::string path = base + "\\BBS\\TOP.ASC";
  WriteHostFile(path, "old");
  {
    int error = -1;
    // The inner scope destroys the file without a Close, which must discard "half" and leave no
    // temporary file.
    std::unique_ptr<OutputFile> file = fs->Create(path, &error);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->Write("half"), 0);
  }
  EXPECT_EQ(ReadHostFile(path), "old");
  EXPECT_THAT(NamesIn(base + "\\BBS"), UnorderedElementsAre("lord", "TOP.ASC"));
}

TEST_F(WindowsFileSystemTest, CreateFailuresNameTheirReason) {
  // A folder holding the wanted name, for the EISDIR row.
  std::filesystem::create_directories(base + "\\BBS\\TOP.htm");
  struct Case {
    std::string path;
    int error;
  };
  const Case cases[] = {
      {base + "\\BBS\\MISSING\\TOP.ANX", ENOENT},
      {base + "\\BBS\\TOP.htm", EISDIR},
      {base + "\\BBS\\PRN.ANX", EINVAL},
      {base + "\\BBS\\TOP.ANX:stream", EINVAL},
  };
  for (const Case& c : cases) {
    // No row expects 0, so a call that leaves the error unset fails.
    int error = 0;
    EXPECT_EQ(fs->Create(c.path, &error), nullptr) << c.path;
    EXPECT_EQ(error, c.error) << c.path;
  }
  try {
    // The error number is passed in directly, so this checks only the message: ENOENT is 2, and
    // the forward slashes must come out unchanged.
    CheckFileOperation(ENOENT, "creating lock file", *fs, base + "/BBS/MISSING/TOP.ANX");
    FAIL() << "no error";
  } catch (const RunStop& error) {
    // The path as the sysop wrote it, which is how the system takes it.
    EXPECT_EQ(error.line(), "Runtime error 2 creating lock file " + base +
                                "/BBS/MISSING/TOP.ANX: No such file or directory");
  }
}

TEST_F(WindowsFileSystemTest, AppendListRemoveRenameAndTheReadOnlyMark) {
  const std::string batch = base + "\\BBS\\lord\\START.BAT";
  WriteHostFile(batch, "@echo off\r\n");
  int error = -1;
  std::unique_ptr<OutputFile> file = fs->OpenForAppend(base + "\\BBS\\LORD\\start.bat", &error);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->Write("lord.exe\r\n"), 0);
  EXPECT_EQ(file->Close(), 0);
  EXPECT_EQ(ReadHostFile(batch), "@echo off\r\nlord.exe\r\n");

  std::vector<std::string> names;
  EXPECT_EQ(fs->ListNames(base + "\\BBS\\LORD\\", &names), 0);
  EXPECT_THAT(names, UnorderedElementsAre("player.dat", "START.BAT"));
  // The names from the first listing are still in the vector; matching exactly two shows that they
  // are replaced, not added to.
  EXPECT_EQ(fs->ListNames(base + "/BBS/LORD", &names), 0);
  EXPECT_THAT(names, UnorderedElementsAre("player.dat", "START.BAT"));
  EXPECT_EQ(fs->ListNames(base + "\\BBS\\GONE", &names), ENOENT);

  unsigned mode = 0;
  EXPECT_EQ(fs->GetMode(batch, &mode), 0);
  EXPECT_EQ(mode, 0666u);
  EXPECT_EQ(fs->SetMode(batch, 0444), 0);
  EXPECT_EQ(fs->GetMode(batch, &mode), 0);
  EXPECT_EQ(mode, 0444u);
  EXPECT_EQ(fs->Remove(batch), EACCES) << "a read-only file stays";
  // Lifts the read-only mark, under which Remove has just given EACCES; the later Remove expects
  // 0.
  EXPECT_EQ(fs->SetMode(batch, 0644), 0);

  WriteHostFile(base + "\\BBS\\lord\\VELDRANK.$$$", "kept lines\r\n");
  EXPECT_EQ(fs->Rename(base + "\\BBS\\LORD\\VELDRANK.$$$", batch), 0) << "replaces the batch file";
  EXPECT_EQ(ReadHostFile(batch), "kept lines\r\n");
  EXPECT_EQ(fs->Remove(batch), 0);
  // Depends on the line before it: the file is now gone, so the same call gives ENOENT.
  EXPECT_EQ(fs->Remove(batch), ENOENT);
  EXPECT_EQ(fs->Remove(base + "\\BBS\\LORD"), EISDIR);
  EXPECT_EQ(fs->Remove(base + "\\BBS\\LORD\\AUX"), EINVAL);
}

}  // namespace
}  // namespace veldrank
