#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/file_system.h"
#include "testing/temp_dir.h"

namespace veldrank {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// A Wait long enough that one ending before it was ended by a change.
constexpr std::chrono::seconds kLongWait{20};

void Touch(const std::string& path) { std::ofstream(path) << ""; }

class FolderWatchTest : public ::testing::Test {
 protected:
  TempDir dir_;
  std::unique_ptr<FileSystem> fs_ = MakeHostFileSystem();
};

// Each change of a name in the folder, made by another program while the wait
// goes on, ends it.
TEST_F(FolderWatchTest, ChangeOfANameEndsTheWait) {
  Touch(dir_ / "OLD.DAT");
  Touch(dir_ / "GONE.DAX");
  struct Case {
    const char* what;
    std::function<void()> change;
  } cases[] = {
      {"made", [&] { Touch(dir_ / "NEW.DAX"); }},
      {"removed", [&] { std::filesystem::remove(dir_ / "GONE.DAX"); }},
      {"renamed", [&] { std::filesystem::rename(dir_ / "OLD.DAT", dir_ / "OLD.BAK"); }},
  };
  for (const Case& c : cases) {
    std::unique_ptr<FolderWatch> watch = fs_->WatchFolderOf(dir_ / "PLAYER.DAX");
    ASSERT_NE(watch, nullptr) << c.what;
    std::thread other([&] {
      std::this_thread::sleep_for(milliseconds(100));
      c.change();
    });
    const auto start = steady_clock::now();
    watch->Wait(kLongWait);
    other.join();
    EXPECT_LT(steady_clock::now() - start, kLongWait) << c.what;
  }
}

// A change after the watch is set and before the Wait ends that Wait at once:
// nothing between a test and the wait after it is missed.
TEST_F(FolderWatchTest, ChangeBeforeTheWaitEndsIt) {
  std::unique_ptr<FolderWatch> watch = fs_->WatchFolderOf(dir_ / "PLAYER.DAX");
  ASSERT_NE(watch, nullptr);
  Touch(dir_ / "PLAYER.DAX");
  const auto start = steady_clock::now();
  watch->Wait(kLongWait);
  EXPECT_LT(steady_clock::now() - start, kLongWait);
}

// Without a change the wait lasts its time, also after an earlier change was
// waited for; a change in another folder is none of this one's.
TEST_F(FolderWatchTest, WithoutAChangeTheWaitLastsItsTime) {
  std::filesystem::create_directory(dir_ / "OTHER");
  std::unique_ptr<FolderWatch> watch = fs_->WatchFolderOf(dir_ / "PLAYER.DAX");
  ASSERT_NE(watch, nullptr);
  Touch(dir_ / "EARLIER.DAT");
  watch->Wait(kLongWait);
  Touch(dir_ / "OTHER/ELSEWHERE.DAT");
  const auto start = steady_clock::now();
  watch->Wait(milliseconds(200));
  EXPECT_GE(steady_clock::now() - start, milliseconds(200));
}

TEST_F(FolderWatchTest, MissingFolderHasNoWatch) {
  EXPECT_EQ(fs_->WatchFolderOf(dir_ / "MISSING/PLAYER.DAX"), nullptr);
}

}  // namespace
}  // namespace veldrank
