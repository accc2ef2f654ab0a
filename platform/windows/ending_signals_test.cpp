#include "platform/ending_signals.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/file_system.h"
#include "testing/temp_dir.h"

namespace veldrank {
namespace {

void MakeFile(const std::string& path) { std::ofstream(path, std::ios::binary) << "x"; }

// What Ctrl-C or a closed console window removes: the lock and temporary files
// in the cleanup list at that moment, and nothing that has left it, even when
// another program has made a file of the same name since.
TEST(ControlHandlerTest, RemovesTheFilesInTheCleanupListAndNoOthers) {
  TempDir dir;
  const std::string base = std::filesystem::path(dir.path()).make_preferred().string();
  std::unique_ptr<FileSystem> fs = MakeHostFileSystem();
  ASSERT_EQ(fs->CreateEmpty(base + "\\PLAYER.DAX"), 0);
  int error = 0;
  std::unique_ptr<OutputFile> temporary = fs->CreateNew(base + "/TOP.ANS.$$$", nullptr, &error);
  ASSERT_NE(temporary, nullptr);
  ASSERT_EQ(temporary->Close(), 0);
  // Out of the list: a lock removed under another spelling, which the game
  // then takes; a temporary file moved into its bulletin's place.
  ASSERT_EQ(fs->CreateEmpty(base + "\\TOP.ANX"), 0);
  ASSERT_EQ(fs->Remove(base + "/top.anx"), 0);
  MakeFile(base + "\\TOP.ANX");
  ASSERT_EQ(fs->CreateEmpty(base + "\\TOP.ASC.$$$"), 0);
  ASSERT_EQ(fs->Rename(base + "\\TOP.ASC.$$$", base + "\\TOP.ASC"), 0);

  RemoveCleanupFiles();
  // The program ends right after, closing its handles: a file still open (the
  // claim on a temporary file) is gone once they are closed.
  temporary.reset();
  EXPECT_FALSE(std::filesystem::exists(base + "\\PLAYER.DAX"));
  EXPECT_FALSE(std::filesystem::exists(base + "\\TOP.ANS.$$$"));
  EXPECT_TRUE(std::filesystem::exists(base + "\\TOP.ANX")) << "the game's lock stays";
  EXPECT_TRUE(std::filesystem::exists(base + "\\TOP.ASC"));
}

}  // namespace
}  // namespace veldrank
