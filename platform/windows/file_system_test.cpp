#include "platform/windows/file_system.h"

#include <windows.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/errors.h"
#include "platform/file_system.h"
#include "testing/host_files_for_tests.h"
#include "testing/temp_dir.h"

namespace veldrank {
namespace {

using ::testing::UnorderedElementsAre;

bool EqualsIgnoringCase(const std::string& a, const std::string& b) {
  return CompareStringOrdinal(std::filesystem::path(a).wstring().c_str(), -1,
                              std::filesystem::path(b).wstring().c_str(), -1, TRUE) == CSTR_EQUAL;
}

TEST(WindowsPathTest, PathFormsGoToTheSystemOrAreRefused) {
  struct Case {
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

std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

// What the Windows file system alone promises; the promises of every file
// system are tested once for all in platform/file_system_test.cpp.
class WindowsFileSystemTest : public ::testing::Test {
 protected:
  WindowsFileSystemTest() {
    // The folder as DOS writes it: a drive letter and backslashes.
    base = std::filesystem::path(dir.path()).make_preferred().string();
    std::filesystem::create_directories(base + "\\Bbs\\lord");
    WriteHostFile(base + "\\Bbs\\lord\\player.dat", "records");
  }

  TempDir dir;
  std::string base;
  std::unique_ptr<FileSystem> fs = MakeHostFileSystem();
};

// Relative and drive-relative paths, and the forms that name no file on a disk.
TEST_F(WindowsFileSystemTest, PathFormsOfOneFileAndItsFolder) {
  const std::string drive = base.substr(0, 2);
  const std::filesystem::path saved = std::filesystem::current_path();
  std::filesystem::current_path(base);
  struct Case {
    std::string path;
    bool exists;
    bool directory;
    bool readable;
  };
  const Case cases[] = {
      {"Bbs\\lord\\PLAYER.DAT", true, false, true},
      {".\\BBS\\..\\BBS\\LORD\\PLAYER.DAT", true, false, true},
      {drive + "BBS\\LORD\\PLAYER.DAT", true, false, true},  // the drive's current folder
      {base + "\\BBS\\LORD\\NUL", false, false, false},      // a device, refused
      {base + "\\BBS\\LORD\\PLAYER.DAT:stream", false, false, false},
      {"\\\\.\\" + base + "\\BBS\\LORD\\PLAYER.DAT", false, false, false},
      {"\\\\?\\" + base + "\\BBS\\LORD\\PLAYER.DAT", false, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fs->Exists(c.path), c.exists) << c.path;
    EXPECT_EQ(fs->IsDirectory(c.path), c.directory) << c.path;
    EXPECT_EQ(fs->CanRead(c.path), c.readable) << c.path;
  }
  std::filesystem::current_path(saved);
}

// Only disk files are read: a device's name or namespace is refused.
TEST_F(WindowsFileSystemTest, ReadingIsOnlyOfDiskFiles) {
  int error = 0;
  struct Case {
    std::string path;
    int error;
  };
  const Case refused[] = {
      {base + "\\BBS\\LORD\\CON", EINVAL},
      {"\\\\.\\" + base + "\\BBS\\LORD\\PLAYER.DAT", EINVAL},
  };
  for (const Case& c : refused) {
    EXPECT_EQ(fs->OpenForReading(c.path, &error), nullptr) << c.path;
    EXPECT_EQ(error, c.error) << c.path;
  }
}

// A device's name or a file's stream is never created; the message names the
// path as the sysop wrote it.
TEST_F(WindowsFileSystemTest, CreateFailuresNameTheirReason) {
  struct Case {
    std::string path;
    int error;
  };
  const Case cases[] = {
      {base + "\\BBS\\PRN.ANX", EINVAL},
      {base + "\\BBS\\TOP.ANX:stream", EINVAL},
  };
  for (const Case& c : cases) {
    int error = 0;
    EXPECT_EQ(fs->Replace(c.path, {}, &error), nullptr) << c.path;
    EXPECT_EQ(error, c.error) << c.path;
  }
  try {
    CheckFileOperation(ENOENT, "creating lock file", *fs, base + "/BBS/MISSING/TOP.ANX");
    FAIL() << "no error";
  } catch (const RunStop& error) {
    // The path as the sysop wrote it, which is how the system takes it.
    EXPECT_EQ(error.line(), "Runtime error 2 creating lock file " + base +
                                "/BBS/MISSING/TOP.ANX: No such file or directory");
  }
}

// The system refuses to move a file over a read-only one: a bulletin the sysop
// marked so stays as it is, and no temporary file is left.
TEST_F(WindowsFileSystemTest, AReadOnlyFileIsNotReplaced) {
  const std::string path = base + "\\BBS\\TOP.ANS";
  WriteHostFile(path, "kept");
  const std::wstring wide = std::filesystem::path(path).wstring();
  ASSERT_TRUE(SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_READONLY));
  int error = -1;
  std::unique_ptr<OutputFile> file = fs->Replace(path, {}, &error);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->Write("new"), 0);
  EXPECT_EQ(file->Close(), EACCES);
  SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(ReadHostFile(path), "kept");
  EXPECT_THAT(NamesIn(base + "\\BBS"), UnorderedElementsAre("lord", "TOP.ANS"));
}

// The system's names are case-blind: a name in use is in use in any letter
// case, a folder too; a device's name is never made.
TEST_F(WindowsFileSystemTest, NewFilesAreMadeOnlyUnderNamesNotInUse) {
  EXPECT_EQ(fs->CreateEmpty(base + "\\BBS\\LORD\\PLAYER.DA!"), 0);
  EXPECT_EQ(fs->CreateEmpty(base + "/bbs/lord/player.da!"), EEXIST) << "in any letter case";
  int error = 0;
  EXPECT_EQ(fs->CreateNew(base + "\\BBS\\LORD", nullptr, &error), nullptr);
  EXPECT_EQ(error, EEXIST);
  EXPECT_EQ(fs->CreateNew(base + "\\BBS\\LORD\\COM1.ANS", nullptr, &error), nullptr);
  EXPECT_EQ(error, EINVAL);
}

TEST_F(WindowsFileSystemTest, ALinkAtTheNameIsNeverWrittenThrough) {
  const std::string link = base + "\\BBS\\TOP.ANS";
  const std::wstring wideLink = std::filesystem::path(link).wstring();
  const std::wstring wideTarget = std::filesystem::path(base + "\\BBS\\elsewhere").wstring();
  // Some systems (an account without the right, Wine) say yes and make none.
  if (!CreateSymbolicLinkW(wideLink.c_str(), wideTarget.c_str(),
                           SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) ||
      (GetFileAttributesW(wideLink.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT) == 0 ||
      GetFileAttributesW(wideLink.c_str()) == INVALID_FILE_ATTRIBUTES) {
    GTEST_SKIP() << "this account may not make symbolic links";
  }
  int error = 0;
  EXPECT_EQ(fs->CreateNew(link, nullptr, &error), nullptr) << "a dangling link is a name in use";
  EXPECT_EQ(error, EEXIST);
  EXPECT_FALSE(std::filesystem::exists(base + "\\BBS\\elsewhere"));
  std::string host;
  FileAttributes attributes;
  EXPECT_EQ(fs->Lookup(link, &host, &attributes), EINVAL) << "a link is no regular file";
}

// Windows keeps no permission bits but the read-only mark, and no owner that
// a replacement could keep; a read-only file stays, a device is refused.
TEST_F(WindowsFileSystemTest, TheReadOnlyMarkAndRefusedRemovals) {
  const std::string batch = base + "\\BBS\\lord\\START.BAT";
  WriteHostFile(batch, "@echo off\r\n");
  std::string host;
  FileAttributes attributes;
  EXPECT_EQ(fs->Lookup(base + "\\BBS\\LORD\\start.bat", &host, &attributes), 0);
  EXPECT_EQ(attributes.mode, 0666u);
  EXPECT_EQ(attributes.owner, -1);
  const std::wstring wide = std::filesystem::path(batch).wstring();
  ASSERT_TRUE(SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(fs->Lookup(batch, &host, &attributes), 0);
  EXPECT_EQ(attributes.mode, 0444u);
  EXPECT_EQ(fs->Remove(batch), EACCES) << "a read-only file stays";
  ASSERT_TRUE(SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(fs->Remove(base + "\\BBS\\LORD\\AUX"), EINVAL);
}

TEST_F(WindowsFileSystemTest, NamesOnTheDiskAndFinalPaths) {
  // The last part of a path that names a file takes its letter case on the disk.
  EXPECT_EQ(fs->HostPath(base + "\\BBS\\LORD\\PLAYER.DAT"), base + "\\BBS\\LORD\\player.dat");
  EXPECT_EQ(fs->HostPath(base + "/BBS/LORD/MISSING.DAT"), base + "/BBS/LORD/MISSING.DAT");
  EXPECT_EQ(fs->HostPath("C:\\LORD\\*.DAT"), "C:\\LORD\\*.DAT");
  const std::string final = fs->FinalPath(base + "/bbs/LORD/PLAYER.DAT");
  EXPECT_TRUE(EqualsIgnoringCase(final, base + "\\Bbs\\lord\\player.dat")) << final;
  EXPECT_EQ(fs->FinalPath(base + "\\BBS\\MISSING"), base + "\\BBS\\MISSING");
}

}  // namespace
}  // namespace veldrank
