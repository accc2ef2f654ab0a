#include "gamedata/lock.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "platform/text_file.h"

namespace veldrank {

std::string LockFileName(std::string_view path) {
  std::string lock(path);
  if (!lock.empty()) lock.back() = 'X';
  return lock;
}

bool FileReadable(FileSystem& fs, std::string_view path) { return fs.CanRead(path); }

namespace {

// Removes a file found a moment ago. One that its owner removed in between is
// gone as wanted: that is no failure.
void RemoveFound(FileSystem& fs, std::string_view path, std::string_view operation) {
  const int error = fs.Remove(path);
  if (error != ENOENT) CheckFileOperation(error, operation, fs, path);
}

// The wait for the lock file `lock`, found there, then its creation.
void WaitThenTake(FileSystem& fs, Clock& clock, const std::string& lock) {
  const std::chrono::nanoseconds start = clock.Now();
  // Set at the first lock found, before the test after it, so that the lock's
  // removal at any moment after that test ends the wait; polled where the
  // system cannot tell of changes.
  std::unique_ptr<FolderWatch> watch;
  bool watchTried = false;
  while (FileReadable(fs, lock)) {
    const std::chrono::nanoseconds waited = clock.Now() - start;
    if (waited >= kLockWait) {
      // Whoever holds it has had its time; a lock made again is removed again.
      RemoveFound(fs, lock, "removing lock file");
    } else if (!watchTried) {
      watch = fs.WatchFolderOf(lock);
      watchTried = true;
    } else if (watch != nullptr) {
      clock.SleepUnlessChanged(*watch, kLockWait - waited);
    } else {
      clock.Sleep(kLockPollInterval);
    }
  }
  // The test above has just found no lock file in any letter case: it is made
  // under the name as given, and only as a new file, never through a link.
  int error = fs.CreateEmpty(lock);
  if (error == EEXIST) {
    // One appeared in between, or the name is a link that leads nowhere (which
    // no test finds readable): it is replaced, never followed.
    RemoveFound(fs, lock, "removing lock file");
    error = fs.CreateEmpty(lock);
  }
  CheckFileOperation(error, "creating lock file", fs, lock);
}

// AcquireLockSeenFree, given the lock file's name.
void TakeLockSeenFree(FileSystem& fs, Clock& clock, const std::string& lock) {
  const int error = fs.CreateEmpty(lock);
  if (error == 0) return;
  if (error != EEXIST) CheckFileOperation(error, "creating lock file", fs, lock);
  WaitThenTake(fs, clock, lock);  // another program took it meanwhile
}

// AcquireLock, given the lock file's name. Usually there is none: one look at
// the folder finds that out, where a test of the name as given would be
// followed by that look all the same.
void TakeLock(FileSystem& fs, Clock& clock, const std::string& lock) {
  if (!fs.AnyNamed({lock})) {
    TakeLockSeenFree(fs, clock, lock);
  } else {
    WaitThenTake(fs, clock, lock);
  }
}

// ReleaseLock, given the lock file's name. The lock is this program's, made a
// moment ago: it is removed straight away, which is what the test for it would
// have found. Only a removal that fails for another reason than the name being
// gone asks whether a file is there.
void ReleaseLockFile(FileSystem& fs, const std::string& lock) {
  const int error = fs.Remove(lock);
  if (error == 0 || error == ENOENT || !FileReadable(fs, lock)) return;
  CheckFileOperation(error, "deleting", fs, lock);
}

// The end of the first numbered temporary name after its target's path
// (FirstNumberedTemporary).
constexpr std::string_view kFirstNumberedEnd = ".1";

// Whether any of the lock files of `paths`, and with `numbered` their first
// numbered temporary files, is there in one look at their folder. The names
// are written side by side into one text, on the stack for the usual few
// short paths, and looked for as views of it.
bool AnyBeside(FileSystem& fs, std::initializer_list<std::string_view> paths, bool numbered) {
  const std::size_t perPath = numbered ? 2 : 1;
  std::size_t bytes = 0;
  for (const std::string_view path : paths) {
    bytes += path.size();
    if (numbered) bytes += path.size() + kFirstNumberedEnd.size() + kTemporarySuffix.size();
  }
  std::array<char, 512> shortText;
  std::string longText;
  char* out = shortText.data();
  if (bytes > shortText.size()) {
    longText.resize(bytes);
    out = longText.data();
  }
  constexpr std::size_t kFewPaths = 4;
  std::array<std::string_view, 2 * kFewPaths> fewNames;
  std::vector<std::string_view> manyNames;
  if (paths.size() > kFewPaths) manyNames.resize(perPath * paths.size());
  const std::span<std::string_view> names =
      paths.size() > kFewPaths
          ? std::span<std::string_view>(manyNames)
          : std::span<std::string_view>(fewNames).first(perPath * paths.size());
  std::size_t next = 0;
  const auto append = [&out](std::string_view part) {
    if (part.empty()) return;
    std::memcpy(out, part.data(), part.size());
    out += part.size();
  };
  for (const std::string_view path : paths) {
    // The lock file's name: the path with its last character an 'X'
    // (LockFileName).
    const char* const lock = out;
    append(path);
    if (!path.empty()) out[-1] = 'X';
    names[next++] = std::string_view(lock, path.size());
    if (numbered) {
      const char* const temporary = out;
      append(path);
      append(kFirstNumberedEnd);
      append(kTemporarySuffix);
      names[next++] = std::string_view(temporary, static_cast<std::size_t>(out - temporary));
    }
  }
  return fs.AnyNamed(names);
}

}  // namespace

void AcquireLock(FileSystem& fs, Clock& clock, std::string_view path) {
  TakeLock(fs, clock, LockFileName(path));
}

bool NoLockOf(FileSystem& fs, std::initializer_list<std::string_view> paths) {
  return !AnyBeside(fs, paths, false);
}

bool NoLockNorNumberedTemporaryOf(FileSystem& fs, std::initializer_list<std::string_view> paths) {
  return !AnyBeside(fs, paths, true);
}

void AcquireLockSeenFree(FileSystem& fs, Clock& clock, std::string_view path) {
  TakeLockSeenFree(fs, clock, LockFileName(path));
}

void ReleaseLock(FileSystem& fs, std::string_view path) { ReleaseLockFile(fs, LockFileName(path)); }

HeldLock::HeldLock(FileSystem& fs, Clock& clock, std::string_view path)
    : HeldLock(fs, clock, path, /*seenFree=*/false) {}

HeldLock::HeldLock(FileSystem& fs, Clock& clock, std::string_view path, bool seenFree)
    : fs_(fs), lock_(LockFileName(path)) {
  if (seenFree) {
    TakeLockSeenFree(fs_, clock, lock_);
  } else {
    TakeLock(fs_, clock, lock_);
  }
  held_ = true;
}

HeldLock::~HeldLock() {
  if (held_) fs_.Remove(lock_);
}

void HeldLock::Release() {
  if (!held_) return;
  held_ = false;
  ReleaseLockFile(fs_, lock_);
}

OpenedRead OpenAndRead(FileSystem& fs, std::string_view path, std::size_t limit) {
  OpenedRead read;
  read.file = fs.OpenForReading(path, &read.error);
  if (read.file == nullptr) return read;
  read.size = read.file->Size();
  read.error = ReadToEnd(*read.file, limit, &read.contents);
  return read;
}

OpenedRead ReadUnderLock(FileSystem& fs, Clock& clock, std::string_view path, std::size_t limit) {
  const std::string lock = LockFileName(path);
  TakeLock(fs, clock, lock);
  OpenedRead read = OpenAndRead(fs, path, limit);
  ReleaseLockFile(fs, lock);
  read.file.reset();
  return read;
}

int ReadLinesUnderLock(FileSystem& fs, Clock& clock, std::string_view path, std::size_t byteLimit,
                       std::size_t lineLimit, const std::function<void(TextLineReader&)>& read) {
  const std::string lock = LockFileName(path);
  TakeLock(fs, clock, lock);
  int error = 0;
  std::unique_ptr<InputFile> file = fs.OpenForReading(path, &error);
  if (file != nullptr) {
    TextLineReader lines(*file, byteLimit, lineLimit);
    read(lines);
    error = lines.error();
  }
  ReleaseLockFile(fs, lock);
  file.reset();
  return error;
}

bool CanCreateFile(FileSystem& fs, std::string_view path) {
  if (fs.Exists(path)) return !fs.IsDirectory(path);
  int error = 0;
  // A new file or nothing: a name that is a link, even one leading nowhere, is
  // not one this program may create.
  std::unique_ptr<OutputFile> file = fs.CreateNew(path, nullptr, &error);
  if (file == nullptr) return false;
  const int closeError = file->Close();
  file.reset();
  const int removeError = fs.Remove(path);
  // A close failure is the first fault; the file is still taken away when it can be.
  CheckFileOperation(closeError, "closing", fs, path);
  CheckFileOperation(removeError, "deleting", fs, path);
  return true;
}

}  // namespace veldrank
