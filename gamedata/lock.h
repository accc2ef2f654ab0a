// The lock-file convention shared with the game and its tools: a file is in use
// while its lock file (the name with its last character replaced by "X") exists.
// A lock that stays longer than 55 timer ticks is removed by force.
#ifndef VELDRANK_GAMEDATA_LOCK_H_
#define VELDRANK_GAMEDATA_LOCK_H_

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace veldrank {

class Clock;
class FileSystem;
class InputFile;
class TextLineReader;

/// The longest wait for a lock: 55 ticks of the PC timer at 18.2065 ticks per second.
inline constexpr std::chrono::nanoseconds kLockWait{
    static_cast<std::chrono::nanoseconds::rep>(55.0 / 18.2065 * 1e9)};
/// The pause between two tests of a lock file while waiting for it.
inline constexpr std::chrono::nanoseconds kLockPollInterval = std::chrono::milliseconds(5);

/// The lock file's name for `path`: its last character replaced by "X".
/// Returns an empty text for an empty path.
std::string LockFileName(std::string_view path);

/// Returns true when `path` names a file, not a directory, that can be opened for
/// reading; false otherwise (missing, a directory, no access).
bool FileReadable(FileSystem& fs, std::string_view path);

/// Whether a file can be created under `path`. A name that does not exist is
/// created, closed and deleted again: true when the creation succeeded. An existing
/// file is left untouched: true. A directory: false. Throws RunStop
/// ("closing" / "deleting") when the file it created cannot be closed or deleted.
bool CanCreateFile(FileSystem& fs, std::string_view path);

/// Waits until the lock file of `path` is gone, removing it once kLockWait has passed,
/// then creates it empty. Returns with the lock held.
/// Throws RunStop ("removing lock file", "creating lock file") on a failure.
void AcquireLock(FileSystem& fs, Clock& clock, std::string_view path);

/// Whether a look at their folder just now found none of the lock files of
/// `paths` (files in one folder, taken together) in any letter case.
bool NoLockOf(FileSystem& fs, std::initializer_list<std::string_view> paths);

/// NoLockOf for files about to be replaced together, with their numbered
/// temporary files (FirstNumberedTemporary) in the same look: true when none
/// of either is there, so that the locks are made at once and the
/// replacements leave out their search for numbered leftovers.
bool NoLockNorNumberedTemporaryOf(FileSystem& fs, std::initializer_list<std::string_view> paths);

/// AcquireLock for a lock that NoLockOf has just found absent: it is made at
/// once, and waited for as AcquireLock does only when one appeared meanwhile.
void AcquireLockSeenFree(FileSystem& fs, Clock& clock, std::string_view path);

/// Deletes the lock file of `path` when it is there; does nothing otherwise.
/// Throws RunStop ("deleting") when a lock file is there and its removal fails.
void ReleaseLock(FileSystem& fs, std::string_view path);

/// A lock taken with AcquireLock and given back with Release. When a stop on an
/// error unwinds past one still held, its lock file is removed all the same
/// (quietly: a second error cannot be reported then), so that the next run
/// does not have to wait it out.
class HeldLock {
 public:
  HeldLock(FileSystem& fs, Clock& clock, std::string_view path);
  /// With `seenFree`, taken with AcquireLockSeenFree.
  HeldLock(FileSystem& fs, Clock& clock, std::string_view path, bool seenFree);
  ~HeldLock();
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;

  /// ReleaseLock; the lock is no longer held, even when that throws.
  void Release();

 private:
  FileSystem& fs_;
  std::string lock_;  // the lock file's name
  bool held_ = false;
};

/// No bound on a read but the file's own end.
inline constexpr std::size_t kWholeFile = static_cast<std::size_t>(-1);

/// A file opened and read at once. The file stays open until the object goes,
/// so that its reader can release the lock first, as the convention has it.
struct OpenedRead {
  /// Null when the file could not be opened.
  std::unique_ptr<InputFile> file;
  /// The bytes read, at most the limit asked for.
  std::string contents;
  /// 0, or the error number of opening or reading the file.
  int error = 0;
  /// The file's size in bytes when opened; -1 when unknown.
  std::int64_t size = -1;
};

/// Opens `path` and reads it from its start to its end, at most `limit` bytes.
OpenedRead OpenAndRead(FileSystem& fs, std::string_view path, std::size_t limit);

/// One whole read under the convention: takes the lock of `path`, opens the file
/// and reads at most `limit` bytes, releases the lock, then closes the file. A
/// failure to open or read is in the result's `error` (the file is then closed);
/// the lock's own failures throw RunStop.
OpenedRead ReadUnderLock(FileSystem& fs, Clock& clock, std::string_view path, std::size_t limit);

/// A read line by line under the convention: takes the lock of `path`, opens
/// the file and hands `read` its lines (a TextLineReader of its first
/// `byteLimit` bytes, each line cut to `lineLimit` characters), of which `read`
/// takes as many as it needs; then releases the lock and closes the file.
/// Returns 0, or the error number of opening or reading the file; the lock's
/// own failures throw RunStop.
int ReadLinesUnderLock(FileSystem& fs, Clock& clock, std::string_view path, std::size_t byteLimit,
                       std::size_t lineLimit, const std::function<void(TextLineReader&)>& read);

}  // namespace veldrank

#endif  // VELDRANK_GAMEDATA_LOCK_H_
