#include "platform/process.h"

#include <windows.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "testing/temp_dir.h"

namespace veldrank {
namespace {

// The folder and file name of this test program, as the system gives them.
std::string ModulePath() {
  char path[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  return std::string(path, length);
}

// Runs each test in a fresh current folder, and puts the one found back.
class ProgramDirectoryTest : public ::testing::Test {
 protected:
  ProgramDirectoryTest() : saved_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir.path());
    home = std::filesystem::current_path().string();
  }
  ~ProgramDirectoryTest() override { std::filesystem::current_path(saved_); }

  TempDir dir;
  std::string home;  // the current folder, without a separator at its end

 private:
  std::filesystem::path saved_;
};

TEST_F(ProgramDirectoryTest, FolderOfTheStartPathMadeFull) {
  const std::string drive = home.substr(0, 2);  // "C:"
  struct Case {
    std::string argv0;
    std::string directory;
  };
  const Case cases[] = {
      {"C:\\BBS\\VELDRANK\\veldrank.exe", "C:\\BBS\\VELDRANK\\"},
      {"c:/bbs/veldrank/VELDRANK.EXE", "c:\\bbs\\veldrank\\"},
      {"C:\\veldrank.exe", "C:\\"},
      {"\\\\server\\bbs\\veldrank\\veldrank.exe", "\\\\server\\bbs\\veldrank\\"},
      {"bin\\veldrank.exe", home + "\\bin\\"},
      {"bin/veldrank", home + "\\bin\\"},
      {".\\veldrank.exe", home + "\\"},
      {"..\\veldrank.exe", std::filesystem::path(home).parent_path().string() + "\\"},
      {drive + "veldrank.exe", home + "\\"},  // the drive's own current folder
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProgramDirectory(c.argv0), c.directory) << "for " << c.argv0;
  }
}

TEST_F(ProgramDirectoryTest, StartPathWithoutAFolderNamesTheModulesFolder) {
  const std::string module = ModulePath();
  const std::size_t separator = module.find_last_of('\\');
  ASSERT_NE(separator, std::string::npos) << module;
  for (const std::string argv0 : {"veldrank", "VELDRANK.EXE", ""}) {
    EXPECT_EQ(ProgramDirectory(argv0), module.substr(0, separator + 1)) << "for " << argv0;
    EXPECT_EQ(ProgramFileName(argv0), module.substr(separator + 1)) << "for " << argv0;
  }
}

TEST(ProgramFileNameTest, PartAfterTheFolder) {
  EXPECT_EQ(ProgramFileName("C:\\BBS\\VELDRANK\\veldrank.exe"), "veldrank.exe");
  EXPECT_EQ(ProgramFileName("c:/bbs/vr.exe"), "vr.exe");
  EXPECT_EQ(ProgramFileName("C:VELDRANK.EXE"), "VELDRANK.EXE");
}

}  // namespace
}  // namespace veldrank
