// The only way to the disk. Every path given to it is a DOS-style path text, as
// the configuration, the keyboard and the game's files hold it; an implementation
// maps it to a host path when the file is opened, created, tested or deleted.
// Operations that can fail return 0 or the operating system's error number.
//
// Writing keeps two rules: a file is replaced whole (its new content goes into a
// new file beside it, which then takes its place in one rename), and nothing is
// ever written through a symbolic link or into a name that exists already. Only
// regular files are read, and opening one never waits.
#ifndef VELDRANK_PLATFORM_FILE_SYSTEM_H_
#define VELDRANK_PLATFORM_FILE_SYSTEM_H_

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace veldrank {

/// A file open for reading.
class InputFile {
 public:
  virtual ~InputFile() = default;
  /// Appends up to `limit` further bytes to *out (fewer at the end of the file).
  /// Returns 0 or the error number.
  virtual int Read(std::size_t limit, std::string* out) = 0;
  /// Size of the file in bytes; -1 when it cannot be found out.
  virtual std::int64_t Size() = 0;
};

/// A file open for writing. Every form takes bytes the same way: the file's
/// room, a free stretch of its buffer that this class marks, takes a Write of
/// fewer bytes than it holds by one copy, inline; every other Write (a form
/// without a buffer, a full buffer, a closed file, a kept error) goes to the
/// form's WriteOut.
class OutputFile {
 public:
  virtual ~OutputFile() = default;
  /// Writes the bytes unchanged. Returns 0 or the error number.
  int Write(std::string_view bytes) {
    char* const to = next_;
    if (bytes.size() >= static_cast<std::size_t>(takesBefore_ - to)) return WriteOut(bytes);
    next_ = to + bytes.size();
    if (!bytes.empty()) std::memcpy(to, bytes.data(), bytes.size());
    return 0;
  }
  /// Writes out what is buffered and makes it durable on the disk. Returns 0 or
  /// the error number.
  virtual int Sync() = 0;
  /// Writes out what is buffered and closes the file. For a file made by
  /// FileSystem::Replace this puts the new file in the old one's place; when it
  /// fails, the old file stays as it was. Returns 0 or the error number.
  virtual int Close() = 0;

 protected:
  /// Write for bytes that the room does not take.
  virtual int WriteOut(std::string_view bytes) = 0;

  /// Marks the room: a Write of fewer bytes than from `next` to `takesBefore`
  /// is copied to `next`, which moves past them. Equal places (or none) mark
  /// no room: every Write goes to WriteOut.
  void SetRoom(char* next, char* takesBefore) {
    next_ = next;
    takesBefore_ = takesBefore;
  }
  /// Where the room starts: the end of what Write has copied.
  char* RoomStart() const { return next_; }

  /// For a file that passes every byte on to `inner`: inner's room becomes its
  /// own, so that a Write goes straight into inner's buffer. Until ReturnRoom,
  /// inner is not called, for its own mark of the room's start is behind.
  void BorrowRoom(const OutputFile& inner) { SetRoom(inner.next_, inner.takesBefore_); }
  /// Hands inner back the room with what was written into it, before any call
  /// to inner; this file has no room then, and a second ReturnRoom changes
  /// nothing.
  void ReturnRoom(OutputFile& inner) {
    if (next_ != nullptr) inner.next_ = next_;
    SetRoom(nullptr, nullptr);
  }

 private:
  char* next_ = nullptr;
  char* takesBefore_ = nullptr;
};

/// A watch on the names of one folder, for a wait that should end as soon as
/// something there changes rather than at the next poll.
class FolderWatch {
 public:
  virtual ~FolderWatch() = default;
  /// Returns once a name in the folder has been made, removed or renamed since
  /// the watch was set or the last Wait returned, or once `timeout` has passed,
  /// or early for a signal: the caller tests again what it waits for.
  virtual void Wait(std::chrono::nanoseconds timeout) = 0;
};

/// What a replaced file keeps: its permission bits, and its owner and group
/// where the host has them and the process may set them (-1: none).
struct FileAttributes {
  unsigned mode = 0;
  std::int64_t owner = -1;
  std::int64_t group = -1;
};

struct ReplaceOptions {
  /// The new content is flushed to the disk before it takes the old file's place.
  bool durable = false;
  /// The temporary file's name beside the target; empty for the target's own
  /// name followed by kTemporarySuffix.
  std::string_view temporaryName;
  /// The caller has just seen, in one look at the folder, that the target has
  /// no numbered temporary file beside it (FirstNumberedTemporary) in any
  /// letter case: Close leaves out its search for them.
  bool noNumberedTemporaries = false;
};

/// The end of a temporary file's name: a file of that name beside a target that
/// no running program claims is what a stopped run left, and the next
/// replacement of the target removes it.
inline constexpr std::string_view kTemporarySuffix = ".$$$";

/// The first of the numbered temporary names that a replacement of `path`
/// takes while another program writes the first temporary file, which the
/// search after each replacement looks for: `path` ".1" kTemporarySuffix.
std::string FirstNumberedTemporary(std::string_view path);

/// How long a file that the system cannot tell claimed or not is taken for one
/// being written: far longer than any run writes a temporary file.
inline constexpr std::chrono::seconds kLeftoverAge{600};

/// The host's operations on files, and the one way to write a file: Replace,
/// built on them. A double that changes some operations (fault injection,
/// logging) therefore meets every step of a replacement.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  /// The host path that a DOS-style path text names. Never fails: a part that
  /// is not found is kept as given.
  virtual std::string HostPath(std::string_view path) = 0;
  /// HostPath and what is there, in one look: *hostPath is set whatever the
  /// result, and for a regular file *attributes (a link is not followed).
  /// Returns 0 for a regular file, ENOENT when nothing is there, EISDIR for a
  /// directory, EINVAL for anything else (a link among them), or the error
  /// number of the look.
  virtual int Lookup(std::string_view path, std::string* hostPath, FileAttributes* attributes) = 0;
  /// True when the path names something (file or directory).
  virtual bool Exists(std::string_view path) = 0;
  /// True when the path names a directory.
  virtual bool IsDirectory(std::string_view path) = 0;
  /// True when the path names a regular file that can be opened for reading; a
  /// directory, FIFO, device or socket is never one. Never waits.
  virtual bool CanRead(std::string_view path) = 0;

  /// Opens a regular file for reading, without waiting; *error is 0. On failure
  /// nullptr and *error set: a directory gives EISDIR, any other kind of file
  /// that is not a regular one (FIFO, device, socket) ENXIO.
  virtual std::unique_ptr<InputFile> OpenForReading(std::string_view path, int* error) = 0;

  /// Creates a new, empty file under the name, which must not exist in any form
  /// (a dangling link included: EEXIST); a link is never followed. The last name
  /// is taken exactly as given, its folders are found case-blind. With `like`,
  /// the new file gets those attributes before anything is written to it. The
  /// file is claimed until the object is destroyed, even after Close: no
  /// program's RemoveLeftover removes it meanwhile.
  /// *error is 0; on failure nullptr and *error set.
  virtual std::unique_ptr<OutputFile> CreateNew(std::string_view path, const FileAttributes* like,
                                                int* error) = 0;

  /// Makes a new, empty file under the name, for a lock file: as CreateNew, but
  /// nothing is ever written to it and it is not claimed. Returns 0 or the
  /// error number (EEXIST when the name exists in any form).
  virtual int CreateEmpty(std::string_view path) = 0;

  /// A file that replaces the one at `path` when it is closed: written to a
  /// temporary file beside it (a leftover one of that name is removed first; when
  /// another program is writing one there, a numbered name is taken instead),
  /// which Close moves over the old file, keeping the old file's attributes.
  /// Destroyed without Close, or when Close fails, it removes the temporary file
  /// and leaves the old file as it was. A link at `path` is replaced, never
  /// written through. *error is 0; on failure nullptr and *error set.
  /// Built on the operations here: the target is looked up once, and every
  /// later step is given the host path found.
  std::unique_ptr<OutputFile> Replace(std::string_view path, const ReplaceOptions& options,
                                      int* error);

  /// The path of what `path` names with every symbolic link followed; the host
  /// path of `path` when it names no link or the link leads nowhere.
  virtual std::string FinalPath(std::string_view path) = 0;
  /// The names of the entries of a folder, for a caller about to test many names
  /// in it: one listing instead of a case-blind lookup per missing name.
  /// Returns 0 or the error number; ENOSYS where a file system cannot list.
  virtual int ListNames(std::string_view folder, std::vector<std::string>* names) = 0;
  /// Deletes a file (a link itself, not what it leads to). Returns 0 or the error number.
  virtual int Remove(std::string_view path) = 0;
  /// Moves a file to another name in the same folder tree, replacing what has
  /// that name (a link there is replaced, not followed). `from` is found
  /// case-blind; the last name of `to` is taken exactly as given, as CreateNew
  /// takes it (Replace gives it the name Lookup found), its folders are found
  /// case-blind. Returns 0 or the error number.
  virtual int Rename(std::string_view from, std::string_view to) = 0;
  /// Removes what is at `path` unless a running program, this one or another,
  /// claims it as a file made by CreateNew and being written; the test and the
  /// removal are one step, so that two programs cannot both take the same file
  /// for one that a stopped program left. The last name is taken exactly as
  /// given, its folders are found case-blind. Where the system cannot tell
  /// whether a file is claimed, one changed within kLeftoverAge counts as
  /// claimed. Returns 0 when removed, EBUSY when claimed, or the error number
  /// (ENOENT when there is nothing, EISDIR for a folder).
  virtual int RemoveLeftover(std::string_view path) = 0;
  /// Whether any of `paths`, names in one folder, names something there in any
  /// letter case, found in one look at the folder: for a caller about to take
  /// several lock files together. False means none of them is there in any
  /// form; true that one may be, to be tested on its own (CanRead).
  virtual bool AnyNamed(std::span<const std::string_view> paths) = 0;
  /// AnyNamed for a few paths written out in braces.
  bool AnyNamed(std::initializer_list<std::string_view> paths) {
    return AnyNamed(std::span<const std::string_view>(paths.begin(), paths.size()));
  }
  /// A watch on the folder that `path` is in, set when this returns, so that a
  /// change made after the call ends a Wait. nullptr where the system cannot
  /// tell of changes (a network or user-space file system, no watch to be had):
  /// the caller polls instead.
  virtual std::unique_ptr<FolderWatch> WatchFolderOf(std::string_view path) = 0;
};

/// Reads from the file's position to its end, appending to *out, but never
/// past `limit` bytes in *out. Returns 0 or the error number.
int ReadToEnd(InputFile& file, std::size_t limit, std::string* out);

/// Passes every operation to another file system. Wrappers that change a few
/// (fault injection, logging) derive from it and override only those, so that
/// every other call takes exactly the path the wrapped file system takes, and
/// a replacement meets the changed ones at each of its steps.
class FileSystemWrapper : public FileSystem {
 public:
  explicit FileSystemWrapper(FileSystem& target) : target_(target) {}

  /// The file system every call is passed to.
  FileSystem& target() const { return target_; }

  std::string HostPath(std::string_view path) override { return target_.HostPath(path); }
  int Lookup(std::string_view path, std::string* hostPath, FileAttributes* attributes) override {
    return target_.Lookup(path, hostPath, attributes);
  }
  bool Exists(std::string_view path) override { return target_.Exists(path); }
  bool IsDirectory(std::string_view path) override { return target_.IsDirectory(path); }
  bool CanRead(std::string_view path) override { return target_.CanRead(path); }
  std::unique_ptr<InputFile> OpenForReading(std::string_view path, int* error) override {
    return target_.OpenForReading(path, error);
  }
  std::unique_ptr<OutputFile> CreateNew(std::string_view path, const FileAttributes* like,
                                        int* error) override {
    return target_.CreateNew(path, like, error);
  }
  int CreateEmpty(std::string_view path) override { return target_.CreateEmpty(path); }
  std::string FinalPath(std::string_view path) override { return target_.FinalPath(path); }
  int ListNames(std::string_view folder, std::vector<std::string>* names) override {
    return target_.ListNames(folder, names);
  }
  int Remove(std::string_view path) override { return target_.Remove(path); }
  int Rename(std::string_view from, std::string_view to) override {
    return target_.Rename(from, to);
  }
  int RemoveLeftover(std::string_view path) override { return target_.RemoveLeftover(path); }
  using FileSystem::AnyNamed;
  bool AnyNamed(std::span<const std::string_view> paths) override {
    return target_.AnyNamed(paths);
  }
  std::unique_ptr<FolderWatch> WatchFolderOf(std::string_view path) override {
    return target_.WatchFolderOf(path);
  }

 private:
  FileSystem& target_;
};

/// The file system of the system the program runs on. The POSIX form maps DOS
/// path texts to host paths and finds names without regard to letter case; the
/// Windows form takes the paths as DOS wrote them, with the system's own
/// case-blind names.
std::unique_ptr<FileSystem> MakeHostFileSystem();

}  // namespace veldrank

#endif  // VELDRANK_PLATFORM_FILE_SYSTEM_H_
