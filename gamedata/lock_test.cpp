#include "gamedata/lock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "platform/text_file.h"
#include "testing/fake_clock.h"
#include "testing/faulty_file_system.h"
#include "testing/logging_file_system.h"
#include "testing/memory_file_system.h"
#include "testing/temp_dir.h"
#include "testing/unwatched_file_system.h"

namespace veldrank {
namespace {

using std::chrono::milliseconds;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::LoggingFileSystem;

TEST(LockFileNameTest, ReplacesTheLastCharacterWithX) {
  struct Case {
    const char* path;
    const char* lock;
  } cases[] = {
      {"PLAYER.DAT", "PLAYER.DAX"},
      {"VELDRANK.CFG", "VELDRANK.CFX"},
      {"C:\\BBS\\TOP.ANS", "C:\\BBS\\TOP.ANX"},
      {"C:\\BBS\\TOP.ASC", "C:\\BBS\\TOP.ASX"},
      {"/bbs/top.htm", "/bbs/top.htX"},
      {"PLAYER.DAX", "PLAYER.DAX"},
      {"A", "X"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(LockFileName(c.path), c.lock) << c.path;
}

class LockTest : public ::testing::Test {
 protected:
  void Write(const std::string& path, const std::string& contents) {
    int error = 0;
    std::unique_ptr<OutputFile> file = fs_->Replace(path, {}, &error);
    ASSERT_NE(file, nullptr) << error;
    ASSERT_EQ(file->Write(contents), 0);
    ASSERT_EQ(file->Close(), 0);
  }
  bool Present(const std::string& path) { return std::filesystem::exists(path); }

  TempDir dir_;
  std::unique_ptr<FileSystem> fs_ = MakeHostFileSystem();
  FakeClock clock_;
  std::string data_ = dir_ / "PLAYER.DAT";
  std::string lock_ = dir_ / "PLAYER.DAX";
};

TEST_F(LockTest, FileReadableOnlyForFilesThatExist) {
  Write(dir_ / "EMPTY.DAT", "");
  std::filesystem::create_directory(dir_ / "FOLDER");
  EXPECT_TRUE(FileReadable(*fs_, dir_ / "EMPTY.DAT"));
  EXPECT_FALSE(FileReadable(*fs_, dir_ / "MISSING.DAT"));
  EXPECT_FALSE(FileReadable(*fs_, dir_ / "FOLDER"));
  EXPECT_FALSE(FileReadable(*fs_, ""));
}

TEST_F(LockTest, ReleaseRemovesTheLockFileOnly) {
  Write(lock_, "");
  ReleaseLock(*fs_, data_);
  EXPECT_FALSE(Present(lock_));
  // A lock already gone (its owner's run broke it), or a folder standing at
  // the lock's name, is no failure of the release, and a folder stays.
  EXPECT_NO_THROW(ReleaseLock(*fs_, data_));
  std::filesystem::create_directory(lock_);
  EXPECT_NO_THROW(ReleaseLock(*fs_, data_));
  EXPECT_TRUE(std::filesystem::is_directory(lock_));
}

TEST_F(LockTest, FailedDeleteStopsTheRun) {
  Write(lock_, "");
  FaultyFileSystem failing(*fs_);
  failing.FailRemove(FaultyFileSystem::AnyPath(), EACCES);
  try {
    ReleaseLock(failing, data_);
    FAIL() << "no error";
  } catch (const RunStop& e) {
    EXPECT_EQ(e.code(), EACCES);
    EXPECT_THAT(e.line(), HasSubstr("deleting " + lock_));
  }
}

TEST_F(LockTest, WithoutALockTheLockIsTakenAtOnceAndReleased) {
  AcquireLock(*fs_, clock_, data_);
  EXPECT_TRUE(Present(lock_));
  EXPECT_EQ(std::filesystem::file_size(lock_), 0u);
  EXPECT_EQ(clock_.sleeps, 0);
  ReleaseLock(*fs_, data_);
  EXPECT_FALSE(Present(lock_));
}

TEST(LockWaitTest, IsFiftyFiveTicksAndNoticesARemovedLockWithinTenMilliseconds) {
  EXPECT_GE(kLockWait, milliseconds(3020));
  EXPECT_LE(kLockWait, milliseconds(3021));
  EXPECT_LE(kLockPollInterval, milliseconds(10));
}

TEST_F(LockTest, StaleLockIsRemovedAfter55Ticks) {
  Write(lock_, "left behind");
  UnwatchedFileSystem unwatched(*fs_);
  LoggingFileSystem logged(unwatched);
  AcquireLock(logged, clock_, data_);

  // 55 / 18.2065 s, give or take one pause between tests.
  EXPECT_GE(clock_.now, kLockWait);
  EXPECT_LE(clock_.now, kLockWait + kLockPollInterval);
  EXPECT_GE(clock_.sleeps, kLockWait / kLockPollInterval);  // it paused, it did not spin
  EXPECT_LE(clock_.slept / clock_.sleeps, milliseconds(10));
  EXPECT_THAT(logged.log, ElementsAre("remove PLAYER.DAX", "create PLAYER.DAX"));
  EXPECT_EQ(std::filesystem::file_size(lock_), 0u);
}

// The other program's lock goes away while the wait is running.
class LockRemovedAfter : public FakeClock {
 public:
  LockRemovedAfter(std::chrono::nanoseconds when, std::string lock)
      : when_(when), lock_(std::move(lock)) {}
  void Sleep(std::chrono::nanoseconds duration) override {
    FakeClock::Sleep(duration);
    if (now >= when_) std::filesystem::remove(lock_);
  }

 private:
  std::chrono::nanoseconds when_;
  std::string lock_;
};

TEST_F(LockTest, LockRemovedByItsOwnerEndsTheWaitAtOnce) {
  Write(lock_, "");
  LockRemovedAfter clock(milliseconds(1000), lock_);
  UnwatchedFileSystem unwatched(*fs_);
  LoggingFileSystem logged(unwatched);
  AcquireLock(logged, clock, data_);
  EXPECT_GE(clock.now, milliseconds(1000));
  EXPECT_LE(clock.now, milliseconds(1010));
  EXPECT_THAT(logged.log, ElementsAre("create PLAYER.DAX"));
  EXPECT_TRUE(Present(lock_));
}

// Where the folder can be watched, the wait sleeps until the folder changes
// or the lock's time is up, in one sleep: it does not poll.
TEST_F(LockTest, WatchedStaleLockIsRemovedAfterOneSleepOf55Ticks) {
  Write(lock_, "left behind");
  LoggingFileSystem logged(*fs_);
  AcquireLock(logged, clock_, data_);
  EXPECT_EQ(clock_.now, kLockWait);
  EXPECT_EQ(clock_.watchedSleeps, 1);
  EXPECT_EQ(clock_.sleeps, 1);  // the watched one
  EXPECT_THAT(logged.log, ElementsAre("remove PLAYER.DAX", "create PLAYER.DAX"));
}

// The owner removes its lock one second into a watched sleep, which ends it.
class LockRemovedDuringWatchedSleep : public FakeClock {
 public:
  explicit LockRemovedDuringWatchedSleep(std::string lock) : lock_(std::move(lock)) {}
  void SleepUnlessChanged(FolderWatch&, std::chrono::nanoseconds duration) override {
    ++watchedSleeps;
    asked.push_back(duration);
    now += milliseconds(1000);
    std::filesystem::remove(lock_);
  }
  std::vector<std::chrono::nanoseconds> asked;

 private:
  std::string lock_;
};

TEST_F(LockTest, WatchedLockRemovedByItsOwnerEndsTheWaitWithTheChange) {
  Write(lock_, "");
  LockRemovedDuringWatchedSleep clock(lock_);
  clock.stepPerReading = milliseconds(1);
  LoggingFileSystem logged(*fs_);
  AcquireLock(logged, clock, data_);
  ASSERT_EQ(clock.asked.size(), 1u);
  // The sleep is the rest of the lock's time, counted from the wait's start.
  EXPECT_GT(clock.asked[0], kLockWait - milliseconds(10));
  EXPECT_LT(clock.asked[0], kLockWait);
  EXPECT_EQ(clock.sleeps, 0);
  EXPECT_THAT(logged.log, ElementsAre("create PLAYER.DAX"));
}

// The owner removes its lock after the first test found it but before the
// watch was set: the test after the watch sees it gone, and nothing waits.
class OwnerRemovesBeforeTheWatch : public FileSystemWrapper {
 public:
  OwnerRemovesBeforeTheWatch(FileSystem& target, std::string lock)
      : FileSystemWrapper(target), lock_(std::move(lock)) {}
  std::unique_ptr<FolderWatch> WatchFolderOf(std::string_view path) override {
    std::filesystem::remove(lock_);
    return FileSystemWrapper::WatchFolderOf(path);
  }

 private:
  std::string lock_;
};

TEST_F(LockTest, LockGoneBeforeTheWatchIsSetIsNotWaitedFor) {
  Write(lock_, "");
  OwnerRemovesBeforeTheWatch owner(*fs_, lock_);
  AcquireLock(owner, clock_, data_);
  EXPECT_EQ(clock_.watchedSleeps, 0);
  EXPECT_EQ(clock_.sleeps, 0);
  EXPECT_TRUE(Present(lock_));
}

// Counts the tests for a lock file.
class CountingTests : public FileSystemWrapper {
 public:
  using FileSystemWrapper::FileSystemWrapper;
  bool CanRead(std::string_view path) override {
    ++tests;
    return FileSystemWrapper::CanRead(path);
  }
  std::atomic<int> tests{0};
};

// With the host's clock and file system: another program removes its lock
// while this one waits; the wait ends with the removal, after a test or two,
// where polling would have tested again every few milliseconds.
TEST_F(LockTest, HostWaitEndsWhenTheOwnerRemovesItsLock) {
  Write(lock_, "");
  std::unique_ptr<Clock> clock = MakeSystemClock();
  CountingTests counting(*fs_);
  LoggingFileSystem logged(counting);
  std::thread owner([this] {
    std::this_thread::sleep_for(milliseconds(200));
    std::filesystem::remove(lock_);
  });
  AcquireLock(logged, *clock, data_);
  owner.join();
  EXPECT_THAT(logged.log, ElementsAre("create PLAYER.DAX"));
  EXPECT_LE(counting.tests.load(), 4);
}

// Files about to be replaced together: a lock or a first numbered temporary
// file of any of them, in any letter case, is found, other files beside them
// are not. The same for many files at once, and for paths too long for their
// names to be held on the stack.
TEST_F(LockTest, NoLockNorNumberedTemporaryFindsEitherBesideAnyOfTheFiles) {
  const std::string longFolder =
      dir_ / (std::string(200, 'a') + "/" + std::string(200, 'b') + "/" + std::string(200, 'c'));
  std::filesystem::create_directories(longFolder);
  struct Case {
    std::string there;  // the one file in the folder, "" for none
    bool freeOfTwo;     // for TOP.ANS and TOP.ASC
    bool freeOfSix;     // for those, TOP.HTM and three more
  } cases[] = {
      {"", true, true},
      {"top.anx", false, false},
      {"TOP.ASX", false, false},
      {"TOP.ASC.1.$$$", false, false},
      {"Top.Ans.1.$$$", false, false},
      {"TOP.HTX", true, false},
      {"top.htm.1.$$$", true, false},
      {"TOP.ASC.2.$$$", true, true},
      {"TOP.ASC.$$$", true, true},
      {"TOP.ANS", true, true},
      {"TOP.AN", true, true},
  };
  for (const std::string& folder : {dir_.path(), longFolder}) {
    const std::string ans = folder + "/TOP.ANS";
    const std::string asc = folder + "/TOP.ASC";
    const std::string htm = folder + "/TOP.HTM";
    const std::string more[] = {folder + "/ONE.ANS", folder + "/TWO.ANS", folder + "/SIX.ANS"};
    // The name the replacement itself would look for.
    ASSERT_EQ(FirstNumberedTemporary(asc), folder + "/TOP.ASC.1.$$$");
    for (const Case& c : cases) {
      const std::string there = folder + "/" + c.there;
      if (!c.there.empty()) Write(there, "");
      EXPECT_EQ(NoLockNorNumberedTemporaryOf(*fs_, {ans, asc}), c.freeOfTwo)
          << c.there << " " << folder.size();
      EXPECT_EQ(NoLockNorNumberedTemporaryOf(*fs_, {ans, asc, htm, more[0], more[1], more[2]}),
                c.freeOfSix)
          << c.there << " " << folder.size();
      if (!c.there.empty()) std::filesystem::remove(there);
    }
  }
}

// A lock seen free by a look at its folder is made at once; one that another
// program made since that look is waited for as any other.
TEST_F(LockTest, LockSeenFreeIsMadeAtOnceUnlessOneAppearedMeanwhile) {
  ASSERT_TRUE(NoLockOf(*fs_, {data_}));
  LoggingFileSystem logged(*fs_);
  AcquireLockSeenFree(logged, clock_, data_);
  EXPECT_THAT(logged.log, ElementsAre("create PLAYER.DAX"));
  EXPECT_EQ(clock_.now, std::chrono::nanoseconds{0});
  EXPECT_FALSE(NoLockOf(*fs_, {dir_ / "OTHER.DAT", data_}));

  LoggingFileSystem again(*fs_);
  AcquireLockSeenFree(again, clock_, data_);  // the first one is another program's now
  EXPECT_GE(clock_.now, kLockWait);
  EXPECT_THAT(again.log,
              ElementsAre("create PLAYER.DAX", "remove PLAYER.DAX", "create PLAYER.DAX"));
}

TEST_F(LockTest, WaitIsCountedFromItsOwnStartNotFromClockZero) {
  Write(lock_, "");
  clock_.now = std::chrono::hours(23) + std::chrono::minutes(59) + std::chrono::seconds(59);
  const std::chrono::nanoseconds start = clock_.now;
  AcquireLock(*fs_, clock_, data_);
  EXPECT_GE(clock_.now - start, kLockWait);
  EXPECT_LE(clock_.now - start, kLockWait + kLockPollInterval);
}

TEST_F(LockTest, LockThatCannotBeCreatedOrClosedStopsTheRun) {
  FaultyFileSystem failing(*fs_);
  failing.FailClose(FaultyFileSystem::EndsWith("FULL.ANX"), ENOSPC);
  struct Case {
    std::string data;
    int error;
  } cases[] = {{dir_ / "NOWHERE/TOP.ANS", ENOENT}, {dir_ / "FULL.ANS", ENOSPC}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    try {
      AcquireLock(failing, clock_, c.data);
      FAIL() << "no error";
    } catch (const RunStop& e) {
      EXPECT_EQ(e.code(), c.error);
      EXPECT_THAT(e.line(), HasSubstr("creating lock file " + fs_->HostPath(LockFileName(c.data))));
    }
    EXPECT_FALSE(fs_->Exists(LockFileName(c.data))) << "no lock left that nobody holds";
  }
}

TEST_F(LockTest, StaleLockThatCannotBeRemovedStopsTheRun) {
  Write(lock_, "");
  FaultyFileSystem failing(*fs_);
  failing.FailRemove(FaultyFileSystem::EndsWith("PLAYER.DAX"), EPERM);
  try {
    AcquireLock(failing, clock_, data_);
    FAIL() << "no error";
  } catch (const RunStop& e) {
    EXPECT_EQ(e.code(), EPERM);
    EXPECT_THAT(e.line(), HasSubstr("removing lock file " + lock_));
    EXPECT_GE(clock_.now, milliseconds(3020));
  }
}

// The owner removes its lock between the test and the forced removal.
class OwnerRemovesFirst : public FaultyFileSystem {
 public:
  using FaultyFileSystem::FaultyFileSystem;
  int Remove(std::string_view path) override {
    std::filesystem::remove(HostPath(path));
    return FaultyFileSystem::Remove(path);
  }
};

TEST_F(LockTest, LockThatVanishesJustBeforeItsRemovalIsNoError) {
  Write(lock_, "");
  OwnerRemovesFirst racing(*fs_);
  AcquireLock(racing, clock_, data_);
  EXPECT_TRUE(Present(lock_));
  EXPECT_NO_THROW(ReleaseLock(racing, data_));
  EXPECT_FALSE(Present(lock_));
}

// Every line the reader hands over, for a read that takes them all.
std::function<void(TextLineReader&)> AllLinesInto(std::vector<std::string>* lines) {
  return [lines](TextLineReader& reader) {
    std::string line;
    while (reader.Next(&line)) lines->push_back(line);
  };
}

TEST_F(LockTest, LinesAreReadUnderTheLockReleasedBeforeClosing) {
  Write(data_, "first\r\nsecond line\r\nthird\r\nfourth");
  LoggingFileSystem logged(*fs_);
  std::vector<std::string> lines;
  EXPECT_EQ(ReadLinesUnderLock(logged, clock_, data_, 23, 6, AllLinesInto(&lines)), 0);
  // Each line cut to 6 characters, and nothing read past the first 23 bytes.
  EXPECT_THAT(lines, ElementsAre("first", "second", "thi"));
  EXPECT_THAT(logged.log, ElementsAre("create PLAYER.DAX", "open PLAYER.DAT", "remove PLAYER.DAX",
                                      "close PLAYER.DAT"));
  EXPECT_FALSE(Present(lock_));
}

TEST_F(LockTest, LinesThatCannotBeOpenedOrReadGiveTheErrorWithTheLockReleased) {
  Write(data_, "first\r\n");
  FaultyFileSystem openFails(*fs_);
  openFails.FailOpenForReading(FaultyFileSystem::EndsWith("PLAYER.DAT"), EACCES);
  LoggingFileSystem readFails(*fs_);
  readFails.readError = EIO;
  struct Case {
    const char* what;
    FileSystem* fs;
    std::string path;
    int error;
  } cases[] = {
      {"missing", fs_.get(), dir_ / "MISSING.DAT", ENOENT},
      {"open", &openFails, data_, EACCES},
      {"read", &readFails, data_, EIO},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> lines;
    EXPECT_EQ(ReadLinesUnderLock(*c.fs, clock_, c.path, kWholeFile, 255, AllLinesInto(&lines)),
              c.error);
    EXPECT_TRUE(lines.empty());
    EXPECT_FALSE(Present(LockFileName(c.path)));
  }
}

// A file system whose answers and failures the test sets, recording what is done to it.
// Calls it does not script go to a file system in memory.
class ScriptedFileSystem : public FileSystemWrapper {
 public:
  ScriptedFileSystem() : FileSystemWrapper(memory_) {}

  class File : public OutputFile {
   public:
    explicit File(ScriptedFileSystem& owner) : owner_(owner) {}
    int WriteOut(std::string_view) override { return 0; }
    int Sync() override { return 0; }
    int Close() override {
      owner_.calls.push_back("close");
      return owner_.closeError;
    }

   private:
    ScriptedFileSystem& owner_;
  };

  std::string HostPath(std::string_view path) override { return "/host/" + std::string(path); }
  bool Exists(std::string_view) override { return exists; }
  bool IsDirectory(std::string_view) override { return isDirectory; }
  bool CanRead(std::string_view) override { return exists && !isDirectory; }
  std::unique_ptr<OutputFile> CreateNew(std::string_view path, const FileAttributes*,
                                        int* error) override {
    calls.push_back("create " + std::string(path));
    if (createError != 0) {
      *error = createError;
      return nullptr;
    }
    return std::make_unique<File>(*this);
  }
  int Remove(std::string_view path) override {
    calls.push_back("remove " + std::string(path));
    return removeError;
  }

  bool exists = false;
  bool isDirectory = false;
  int createError = 0;
  int closeError = 0;
  int removeError = 0;
  std::vector<std::string> calls;

 private:
  MemoryFileSystem memory_;
};

TEST(CanCreateFileTest, CreatesClosesAndRemovesATestFile) {
  ScriptedFileSystem fs;
  EXPECT_TRUE(CanCreateFile(fs, "C:\\BULL\\TOP.ANS"));
  EXPECT_EQ(fs.calls, (std::vector<std::string>{"create C:\\BULL\\TOP.ANS", "close",
                                                "remove C:\\BULL\\TOP.ANS"}));
}

TEST(CanCreateFileTest, FailedCreationIsFalseAndRemovesNothing) {
  ScriptedFileSystem fs;
  fs.createError = 2;
  EXPECT_FALSE(CanCreateFile(fs, "X"));
  EXPECT_EQ(fs.calls, std::vector<std::string>{"create X"});
}

TEST(CanCreateFileTest, ExistingNamesAreNotTouched) {
  ScriptedFileSystem fs;
  fs.exists = true;
  EXPECT_TRUE(CanCreateFile(fs, "FILE"));
  fs.isDirectory = true;
  EXPECT_FALSE(CanCreateFile(fs, "DIR"));
  EXPECT_TRUE(fs.calls.empty());
}

TEST(CanCreateFileTest, CloseFailureStopsTheRunAfterRemovingTheFile) {
  ScriptedFileSystem fs;
  fs.closeError = 28;
  try {
    CanCreateFile(fs, "TOP.ANS");
    FAIL() << "no RunStop";
  } catch (const RunStop& e) {
    EXPECT_EQ(e.code(), 28);
    EXPECT_EQ(e.line().rfind("Runtime error 28 closing /host/TOP.ANS: ", 0), 0u) << e.line();
  }
  EXPECT_EQ(fs.calls.back(), "remove TOP.ANS");
}

TEST(CanCreateFileTest, RemoveFailureStopsTheRun) {
  ScriptedFileSystem fs;
  fs.removeError = 13;
  try {
    CanCreateFile(fs, "TOP.ANS");
    FAIL() << "no RunStop";
  } catch (const RunStop& e) {
    EXPECT_EQ(e.code(), 13);
    EXPECT_EQ(e.line().rfind("Runtime error 13 deleting /host/TOP.ANS: ", 0), 0u) << e.line();
  }
}

class CanCreateFileOnDiskTest : public ::testing::Test {
 protected:
  bool DirectoryIsEmpty() const { return std::filesystem::is_empty(dir_.path()); }

  TempDir dir_;
  std::unique_ptr<FileSystem> fs_ = MakeHostFileSystem();
};

TEST_F(CanCreateFileOnDiskTest, NewNameIsTrueAndLeavesNothing) {
  EXPECT_TRUE(CanCreateFile(*fs_, dir_ / "TOP.ANS"));
  EXPECT_TRUE(DirectoryIsEmpty());
}

TEST_F(CanCreateFileOnDiskTest, NameInAMissingDirectoryIsFalseAndLeavesNothing) {
  EXPECT_FALSE(CanCreateFile(*fs_, dir_ / "NOSUCH/TOP.ANS"));
  EXPECT_TRUE(DirectoryIsEmpty());
}

TEST_F(CanCreateFileOnDiskTest, ExistingFileIsTrueAndUnchanged) {
  const std::string path = dir_ / "TOP.ANS";
  std::ofstream(path, std::ios::binary) << "keep\r\n";
  EXPECT_TRUE(CanCreateFile(*fs_, path));
  std::ifstream in(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep\r\n");
}

TEST_F(CanCreateFileOnDiskTest, DirectoryNameIsFalse) {
  std::filesystem::create_directory(dir_ / "BULL");
  EXPECT_FALSE(CanCreateFile(*fs_, dir_ / "BULL"));
  EXPECT_TRUE(std::filesystem::is_directory(dir_ / "BULL"));
}

}  // namespace
}  // namespace veldrank
