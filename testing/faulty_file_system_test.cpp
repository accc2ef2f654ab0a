#include "testing/faulty_file_system.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/file_system.h"
#include "testing/temp_dir.h"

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
  std::unique_ptr<FileSystem> posix = MakeHostFileSystem();
  FaultyFileSystem fs{*posix};
};

TEST_F(FaultyFileSystemTest, CreateFailsOnlyForMatchingPaths) {
  fs.FailCreate(FaultyFileSystem::EndsWith(".anx"), ENOSPC);
  int error = 0;
  EXPECT_EQ(fs.Replace(dir / "TOP.ANX", {}, &error), nullptr);
  EXPECT_EQ(error, ENOSPC);
  EXPECT_EQ(fs.CreateNew(dir / "TOP.ANX", nullptr, &error), nullptr);
  EXPECT_FALSE(std::filesystem::exists(dir / "TOP.ANX"));

  std::unique_ptr<OutputFile> file = fs.Replace(dir / "TOP.ANS", {}, &error);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(file->Close(), 0);
  EXPECT_EQ(fs.failures(), 2);
}

// Each step of a replacement that can fail: the old file stays byte for byte,
// and nothing else is left in its folder.
TEST_F(FaultyFileSystemTest, FailedReplacementLeavesTheOldFileAndNoTemporaryFile) {
  const struct Case {
    const char* what;
    void (*arrange)(FaultyFileSystem&);
    int error;
    bool failsInWrite;
  } cases[] = {
      {"second write", [](FaultyFileSystem& f) { f.FailWrite(f.EndsWith("TOP.ASC"), 2, ENOSPC); },
       ENOSPC, true},
      {"close", [](FaultyFileSystem& f) { f.FailClose(f.EndsWith("TOP.ASC"), EIO); }, EIO, false},
      {"flush", [](FaultyFileSystem& f) { f.FailSync(f.EndsWith("TOP.ASC"), EIO); }, EIO, false},
      {"flush of the temporary file",
       [](FaultyFileSystem& f) { f.FailSync(f.EndsWith(".$$$"), ENOSPC); }, ENOSPC, false},
      {"rename", [](FaultyFileSystem& f) { f.FailRename(f.EndsWith(".$$$"), EXDEV); }, EXDEV,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(dir / "TOP.ASC", std::ios::binary) << "old\r\n";
    FaultyFileSystem faulty(*posix);
    c.arrange(faulty);
    int error = 0;
    std::unique_ptr<OutputFile> file =
        faulty.Replace(dir / "top.asc", ReplaceOptions{.durable = true}, &error);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->Write("new"), 0);
    EXPECT_EQ(file->Write("er"), c.failsInWrite ? c.error : 0);
    EXPECT_EQ(file->Close(), c.error);
    EXPECT_EQ(HostContents("TOP.ASC"), "old\r\n");
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      left.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(left, std::vector<std::string>{"TOP.ASC"});
  }
}

TEST_F(FaultyFileSystemTest, GivenUpReplacementLeavesTheOldFile) {
  std::ofstream(dir / "TOP.ANS", std::ios::binary) << "old";
  fs.FailWrite(FaultyFileSystem::AnyPath(), 1, ENOSPC);
  int error = 0;
  std::unique_ptr<OutputFile> file = fs.Replace(dir / "TOP.ANS", {}, &error);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->Write("new"), ENOSPC);
  file.reset();  // as a stop on the error gives it up
  EXPECT_EQ(HostContents("TOP.ANS"), "old");
  EXPECT_FALSE(std::filesystem::exists(dir / "TOP.ANS.$$$"));
}

TEST_F(FaultyFileSystemTest, RemoveRenameAndReading) {
  fs.FailRemove(FaultyFileSystem::EndsWith(".DAX"), EACCES);
  fs.FailRename(FaultyFileSystem::EndsWith(".$$$"), EXDEV);
  fs.FailOpenForReading(FaultyFileSystem::EndsWith("PLAYER.DAT"), EIO);

  int error = 0;
  std::unique_ptr<OutputFile> file = fs.CreateNew(dir / "PLAYER.DAX", nullptr, &error);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->Close(), 0);
  EXPECT_EQ(fs.Remove(dir / "PLAYER.DAX"), EACCES);
  EXPECT_TRUE(std::filesystem::exists(dir / "PLAYER.DAX"));

  EXPECT_EQ(fs.Rename(dir / "PLAYER.DAX", dir / "x"), 0);
  EXPECT_EQ(fs.Rename(dir / "VELDRANK.$$$", dir / "x"), EXDEV);

  std::ofstream(dir / "PLAYER.DAT") << "x";
  EXPECT_TRUE(fs.CanRead(dir / "PLAYER.DAT"));
  EXPECT_EQ(fs.OpenForReading(dir / "PLAYER.DAT", &error), nullptr);
  EXPECT_EQ(error, EIO);
}

}  // namespace
}  // namespace veldrank
