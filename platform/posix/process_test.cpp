#include "platform/process.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "testing/temp_dir.h"

namespace veldrank {
namespace {

// Runs each test in a fresh directory with its own PATH, and puts both back.
class ProgramDirectoryTest : public ::testing::Test {
 protected:
  ProgramDirectoryTest() : savedDirectory_(std::filesystem::current_path()) {
    if (const char* path = getenv("PATH")) savedPath_ = path;
    std::filesystem::current_path(dir.path());
    // The temporary folder may itself be reached through a link; the program
    // sees the current directory as the system names it.
    home = std::filesystem::current_path().string();
  }
  ~ProgramDirectoryTest() override {
    std::filesystem::current_path(savedDirectory_);
    if (savedPath_) {
      setenv("PATH", savedPath_->c_str(), 1);
    } else {
      unsetenv("PATH");
    }
  }

  void MakeProgram(const std::string& path, bool executable) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << "#!/bin/sh\n";
    chmod(path.c_str(), executable ? 0755 : 0644);
  }

  TempDir dir;
  std::string home;

 private:
  std::filesystem::path savedDirectory_;
  std::optional<std::string> savedPath_;
};

TEST_F(ProgramDirectoryTest, StartPathWithSlashIsMadeAbsolute) {
  struct Case {
    std::string argv0;
    std::string directory;
  };
  const Case cases[] = {
      {"/opt/veldrank/veldrank", "/opt/veldrank/"},
      {"/veldrank", "/"},
      {"bin/veldrank", home + "/bin/"},
      {"./veldrank", home + "/"},
      {"./bin//./veldrank", home + "/bin/"},
      {"../other/veldrank", home + "/../other/"},  // ".." is left for the system
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProgramDirectory(c.argv0), c.directory) << "for " << c.argv0;
  }
}

TEST_F(ProgramDirectoryTest, BareNameIsLookedUpOnPath) {
  MakeProgram(home + "/first/veldrank", false);  // not executable: passed over
  MakeProgram(home + "/second/veldrank", true);
  MakeProgram(home + "/third/veldrank", true);
  std::filesystem::create_directories(home + "/folder/veldrank");  // a directory: passed over
  setenv("PATH",
         (home + "/missing:" + home + "/first:" + home + "/folder:" + home + "/second:" + home +
          "/third")
             .c_str(),
         1);
  EXPECT_EQ(ProgramDirectory("veldrank"), home + "/second/");
}

TEST_F(ProgramDirectoryTest, EmptyAndRelativePathEntries) {
  MakeProgram(home + "/veldrank", true);
  MakeProgram(home + "/bin/tool", true);
  setenv("PATH", (home + "/missing::" + home + "/bin").c_str(), 1);
  EXPECT_EQ(ProgramDirectory("veldrank"), home + "/");
  setenv("PATH", "/nonexistent:", 1);  // a trailing empty entry
  EXPECT_EQ(ProgramDirectory("veldrank"), home + "/");
  setenv("PATH", "bin", 1);
  EXPECT_EQ(ProgramDirectory("tool"), home + "/bin/");
}

TEST_F(ProgramDirectoryTest, NameFoundNowhereMeansCurrentDirectory) {
  setenv("PATH", "/nonexistent", 1);
  EXPECT_EQ(ProgramDirectory("veldrank"), home + "/");
}

TEST_F(ProgramDirectoryTest, SymbolicLinkKeepsTheLinksFolder) {
  MakeProgram(home + "/install/veldrank", true);
  std::filesystem::create_directories(home + "/game1");
  std::filesystem::create_symlink(home + "/install/veldrank", home + "/game1/veldrank");
  EXPECT_EQ(ProgramDirectory(home + "/game1/veldrank"), home + "/game1/");
  EXPECT_EQ(ProgramDirectory("game1/veldrank"), home + "/game1/");
  setenv("PATH", (home + "/game1:" + home + "/install").c_str(), 1);
  EXPECT_EQ(ProgramDirectory("veldrank"), home + "/game1/");
}

TEST(ProgramFileNameTest, PartAfterLastSlash) {
  EXPECT_EQ(ProgramFileName("/bbs/veldrank/veldrank"), "veldrank");
  EXPECT_EQ(ProgramFileName("./vr"), "vr");
  EXPECT_EQ(ProgramFileName("veldrank"), "veldrank");
}

}  // namespace
}  // namespace veldrank
