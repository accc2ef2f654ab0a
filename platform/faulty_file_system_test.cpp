/*
 * Runs the fault-injecting file system over a real one in a temporary directory. Each test first
 * registers rules for chosen paths, then performs operations and compares the returned error
 * numbers with what is really on the disk. Write and close rules are looked up when a file is
 * opened, so they must be set before Create.
 */
#include "platform/faulty_file_system.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/file_system.h"
#include "platform/temp_dir.h"

namespace veldrank {
namespace {

class FaultyFileSystemTest : public ::testing::Test {
 protected:
  std::string HostContents(const std::string& name) {
    std::ifstream in(dir / name, std::ios::binary);
    std::stringstream contents;
    contents << in.rdbuf();
    return contents.str();
  }

  TempDir dir;
  std::unique_ptr<FileSystem> posix = MakePosixFileSystem();
  // Holds a reference to *posix, so it must be declared after it: members are built in order and
  // destroyed in reverse.
  FaultyFileSystem fs{*posix};
};

TEST_F(FaultyFileSystemTest, CreateFailsOnlyForMatchingPaths) {
  fs.FailCreate(FaultyFileSystem::EndsWith(".anx"), ENOSPC);
  int error = 0;
  EXPECT_EQ(fs.Create(dir / "TOP.ANX", &error), nullptr);
  EXPECT_EQ(error, ENOSPC);
  EXPECT_EQ(fs.OpenForAppend(dir / "TOP.ANX", &error), nullptr);
  EXPECT_FALSE(std::filesystem::exists(dir / "TOP.ANX"));

  std::unique_ptr<OutputFile> file = fs.Create(dir / "TOP.ANS", &error);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(file->Close(), 0);
  // TOP.ANX was refused twice, by Create and by OpenForAppend; TOP.ANS matches no rule and adds
  // nothing.
  EXPECT_EQ(fs.failures(), 2);
}

TEST_F(FaultyFileSystemTest, NthWriteFailsFromThereOnAndCloseReportsIt) {
  fs.FailWrite(FaultyFileSystem::EndsWith("TOP.ASC"), 2, ENOSPC);
  int error = 0;
  std::unique_ptr<OutputFile> file = fs.Create(dir / "top.asc", &error);
  ASSERT_NE(file, nullptr);
  // Writes are counted from 1 for each opened file: "one" is write 1 and passes, writes 2 and 3
  // fail.
  EXPECT_EQ(file->Write("one"), 0);
  EXPECT_EQ(file->Write("two"), ENOSPC);
  EXPECT_EQ(file->Write("three"), ENOSPC);
  EXPECT_EQ(file->Close(), ENOSPC);
  EXPECT_EQ(HostContents("top.asc"), "one");
}

TEST_F(FaultyFileSystemTest, CloseRemoveRenameAndReading) {
  fs.FailClose(FaultyFileSystem::AnyPath(), EIO);
  fs.FailRemove(FaultyFileSystem::EndsWith(".DAX"), EACCES);
  fs.FailRename(FaultyFileSystem::EndsWith(".$$$"), EXDEV);
  fs.FailOpenForReading(FaultyFileSystem::EndsWith("PLAYER.DAT"), EIO);

  int error = 0;
  std::unique_ptr<OutputFile> file = fs.Create(dir / "PLAYER.DAX", &error);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->Write("kept"), 0);
  EXPECT_EQ(file->Close(), EIO);
  EXPECT_EQ(HostContents("PLAYER.DAX"), "kept");  // closed and written all the same
  EXPECT_EQ(fs.Remove(dir / "PLAYER.DAX"), EACCES);
  EXPECT_TRUE(std::filesystem::exists(dir / "PLAYER.DAX"));

  EXPECT_EQ(fs.Rename(dir / "PLAYER.DAX", dir / "x"), 0);
  // The rule tests the source name and answers before the disk is touched, so VELDRANK.$$$ need
  // not exist.
  EXPECT_EQ(fs.Rename(dir / "VELDRANK.$$$", dir / "x"), EXDEV);

  std::ofstream(dir / "PLAYER.DAT") << "x";
  EXPECT_TRUE(fs.CanRead(dir / "PLAYER.DAT"));
  EXPECT_EQ(fs.OpenForReading(dir / "PLAYER.DAT", &error), nullptr);
  EXPECT_EQ(error, EIO);
}

}  // namespace
}  // namespace veldrank
