// The host's file system behind the FileSystem interface. DOS path texts are
// mapped to host paths and every part that does not exist in the letter case
// given is looked up case-blind, as DOS names were (case_blind_paths.h).
// Errors are errno values. Files are made exclusively and never through a
// link, and stay in the cleanup list of the ending signals until they are
// removed or moved into place; temporary files are claimed while they are
// written (claimed_files.h).
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/buffered_output_file.h"
#include "platform/ending_signals.h"
#include "platform/file_system.h"
#include "platform/posix/case_blind_paths.h"
#include "platform/posix/claimed_files.h"
#include "platform/posix/descriptor.h"
#include "platform/posix/folder_index.h"
#include "platform/posix/folder_watch.h"
#include "platform/posix/host_calls.h"

namespace veldrank {

namespace {

constexpr std::size_t kReadBufferSize = 16 * 1024;

class PosixInputFile : public InputFile {
 public:
  explicit PosixInputFile(int fd) : fd_(fd) {}
  ~PosixInputFile() override { CloseDescriptor(fd_); }
  PosixInputFile(const PosixInputFile&) = delete;
  PosixInputFile& operator=(const PosixInputFile&) = delete;

  // Reads through a buffer on the stack and appends only what came: growing
  // *out by a whole chunk first would clear and then give back pages for every
  // small file read.
  int Read(std::size_t limit, std::string* out) override {
    char buffer[kReadBufferSize];
    while (limit > 0) {
      const std::size_t chunk = limit < sizeof buffer ? limit : sizeof buffer;
      const ssize_t got = read(fd_, buffer, chunk);
      if (got < 0) {
        if (errno == EINTR) continue;
        return errno;
      }
      if (got == 0) break;
      out->append(buffer, static_cast<std::size_t>(got));
      limit -= static_cast<std::size_t>(got);
      // Fewer than asked for: the file's end, which the next read would only confirm.
      if (static_cast<std::size_t>(got) < chunk) break;
    }
    return 0;
  }

  std::int64_t Size() override {
    struct stat info;
    if (fstat(fd_, &info) != 0) return -1;
    return static_cast<std::int64_t>(info.st_size);
  }

 private:
  int fd_;
};

// A file written through its descriptor, buffered. `claim`, when not -1, is a
// second descriptor of the same open file, which keeps the file's claim after
// Close, until the object is destroyed: while it lives, no program's
// RemoveLeftover removes the file.
class PosixOutputFile : public BufferedOutputFile {
 public:
  PosixOutputFile(HostCalls& calls, int fd, int claim) : calls_(calls), fd_(fd), claim_(claim) {}
  ~PosixOutputFile() override {
    if (fd_ >= 0) Close();
    if (claim_ >= 0) CloseDescriptor(claim_);
  }
  PosixOutputFile(const PosixOutputFile&) = delete;
  PosixOutputFile& operator=(const PosixOutputFile&) = delete;

  int Sync() override {
    if (fd_ < 0) return EBADF;
    if (const int error = FlushBuffer(); error != 0) return error;
    while (calls_.Fsync(fd_) != 0) {
      if (errno != EINTR) return Fail(errno);
    }
    return 0;
  }

  int Close() override {
    if (fd_ < 0) return EBADF;
    int error = FlushBeforeClose();
    const int closeError = CloseDescriptor(fd_);
    fd_ = -1;
    if (error == 0) error = closeError;
    return error;
  }

 protected:
  bool IsOpen() const override { return fd_ >= 0; }

  int WriteSome(std::string_view bytes, std::size_t* put) override {
    for (;;) {
      const ssize_t written = write(fd_, bytes.data(), bytes.size());
      if (written >= 0) {
        *put = static_cast<std::size_t>(written);
        return 0;
      }
      if (errno != EINTR) return errno;
    }
  }

 private:
  HostCalls& calls_;
  int fd_;
  int claim_;
};

// The error for opening something that is not a regular file.
int NotRegular(const struct stat& info) { return S_ISDIR(info.st_mode) ? EISDIR : ENXIO; }

// Only a regular file is opened: a device is never opened at all (opening one
// can act, as a tape rewinds), and the open neither waits (a FIFO put there
// between the test and the open would wait for a writer) nor takes a terminal
// as the controlling one; what was opened is checked again. Returns the
// descriptor of a regular file, or -1 with *error set.
int OpenRegularForReading(HostCalls& calls, const std::string& path, int* error) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) {
    *error = errno;
    return -1;
  }
  if (!S_ISREG(info.st_mode)) {
    *error = NotRegular(info);
    return -1;
  }
  const int fd = calls.OpenForReading(path, O_RDONLY | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    *error = errno;
    return -1;
  }
  if (fstat(fd, &info) != 0) {
    *error = errno;
    CloseDescriptor(fd);
    return -1;
  }
  if (!S_ISREG(info.st_mode)) {
    *error = NotRegular(info);
    CloseDescriptor(fd);
    return -1;
  }
  *error = 0;
  return fd;
}

// Gives a file just made, with the permission bits wanted less the umask, the
// owner, group and permission bits of another; an owner or group that the
// process may not give is left as it is. The bits are set last, since a change
// of owner clears the set-user-ID bit. `known` is its fstat when already taken.
int TakeAttributes(int fd, const FileAttributes& like, const std::optional<struct stat>& known) {
  struct stat info;
  if (known) {
    info = *known;
  } else if (fstat(fd, &info) != 0) {
    return errno;
  }
  const auto owner = like.owner >= 0 ? static_cast<uid_t>(like.owner) : info.st_uid;
  const auto group = like.group >= 0 ? static_cast<gid_t>(like.group) : info.st_gid;
  bool changed = false;
  if (owner != info.st_uid || group != info.st_gid) {
    changed = fchown(fd, owner, group) == 0 || fchown(fd, info.st_uid, group) == 0;
    // When neither is permitted, the file keeps this process's owner and group.
  }
  const auto mode = static_cast<mode_t>(like.mode & 07777);
  if ((changed || (info.st_mode & 07777) != mode) && fchmod(fd, mode) != 0) return errno;
  return 0;
}

int ErrnoOf(int result) { return result == 0 ? 0 : errno; }

class PosixFileSystem : public FileSystem {
 public:
  // With the system calls themselves, or a test's.
  explicit PosixFileSystem(HostCalls* given)
      : own_(given == nullptr ? std::make_unique<HostCalls>() : nullptr),
        calls_(given == nullptr ? *own_ : *given),
        names_(calls_),
        lockWaits_(calls_) {
    host_.reserve(kUsualHostPath);
    targetHost_.reserve(kUsualHostPath);
  }

  std::string HostPath(std::string_view path) override { return names_.HostPath(path); }

  int Lookup(std::string_view path, std::string* hostPath, FileAttributes* attributes) override {
    bool found = false;
    std::optional<struct stat> info;
    *hostPath = names_.Resolve(path, &found, /*missingAsGiven=*/false, &info);
    if (!found) return ENOENT;
    if (!info) {
      info.emplace();
      if (lstat(hostPath->empty() ? "." : hostPath->c_str(), &*info) != 0) return errno;
    }
    if (!S_ISREG(info->st_mode)) return S_ISDIR(info->st_mode) ? EISDIR : EINVAL;
    attributes->mode = static_cast<unsigned>(info->st_mode & 07777);
    attributes->owner = static_cast<std::int64_t>(info->st_uid);
    attributes->group = static_cast<std::int64_t>(info->st_gid);
    return 0;
  }

  bool Exists(std::string_view path) override {
    struct stat info;
    return StatFound(path, &info) == 0;
  }

  bool IsDirectory(std::string_view path) override {
    struct stat info;
    return StatFound(path, &info) == 0 && S_ISDIR(info.st_mode);
  }

  // The file is never opened for the test: a regular one that this process
  // may read, by its effective user and groups, as an open would check.
  bool CanRead(std::string_view path) override {
    return names_.AtExistingName(path, &host_, [](const std::string& at) {
      struct stat info;
      if (stat(at.c_str(), &info) != 0) return errno;
      if (!S_ISREG(info.st_mode)) return NotRegular(info);
      return ErrnoOf(faccessat(AT_FDCWD, at.c_str(), R_OK, AT_EACCESS));
    }) == 0;
  }

  std::unique_ptr<InputFile> OpenForReading(std::string_view path, int* error) override {
    const int fd = OpenForReadingFound(path, error);
    if (fd < 0) return nullptr;
    return std::make_unique<PosixInputFile>(fd);
  }

  std::unique_ptr<OutputFile> CreateNew(std::string_view path, const FileAttributes* like,
                                        int* error) override {
    MadeFile made;
    const auto mode = like != nullptr ? static_cast<mode_t>(like->mode & 0777) : mode_t{0666};
    // A text of its own for the new file's host path: made and let go of here,
    // just before the output file's buffers, it keeps the heap's layout such
    // that the run's large buffers never leave it to be trimmed and grown again.
    std::string madeHost;
    *error = MakeFile(names_, path, mode, /*claimed=*/true, &madeHost, &made);
    if (*error != 0) return nullptr;
    if (like != nullptr) {
      if (const int failed = TakeAttributes(made.fd, *like, made.info); failed != 0) {
        CloseDescriptor(made.fd);
        RemoveMadeFile(madeHost);
        if (made.claim >= 0) CloseDescriptor(made.claim);
        *error = failed;
        return nullptr;
      }
    }
    return std::make_unique<PosixOutputFile>(calls_, made.fd, made.claim);
  }

  int CreateEmpty(std::string_view path) override {
    MadeFile made;
    const int error = MakeFile(names_, path, 0666, /*claimed=*/false, &host_, &made);
    return error == 0 ? CloseDescriptor(made.fd) : error;
  }

  using FileSystem::AnyNamed;
  bool AnyNamed(std::span<const std::string_view> paths) override { return names_.AnyNamed(paths); }

  std::unique_ptr<FolderWatch> WatchFolderOf(std::string_view path) override {
    const std::string host = HostPath(path);
    const std::size_t slash = host.rfind('/');
    const std::string folder =
        slash == std::string::npos ? "." : (slash == 0 ? "/" : host.substr(0, slash));
    // A folder whose changes this host may not see is polled instead.
    if (calls_.ChangesUnseen(folder)) return nullptr;
    return lockWaits_.Watch(folder);
  }

  int RemoveLeftover(std::string_view path) override {
    struct stat named;
    const int error = names_.AtNewName(path, &host_, [&named](const std::string& at) {
      return ErrnoOf(lstat(at.c_str(), &named));
    });
    if (error != 0) return error;
    if (S_ISDIR(named.st_mode)) return EISDIR;
    return RemoveUnclaimed(calls_, host_, named);
  }

  std::string FinalPath(std::string_view path) override {
    std::string host = HostPath(path);
    if (char* real = realpath(host.empty() ? "." : host.c_str(), nullptr)) {
      host = real;
      std::free(real);
    }
    return host;
  }

  int ListNames(std::string_view folder, std::vector<std::string>* names) override {
    return names_.ListNames(HostPath(folder), names);
  }

  // A file's removal and its leaving the cleanup list are one step for an
  // ending signal, whose handler would otherwise remove the name again,
  // perhaps another program's new lock file by then.
  int Remove(std::string_view path) override {
    const EndingSignalsBlocked blocked;
    const int error = names_.AtExistingName(path, &host_, [](const std::string& at) {
      if (unlink(at.c_str()) == 0) return 0;
      const int why = errno;
      // Gone under that name: whatever comes there is not this program's.
      if (why == ENOENT) DropFromCleanup(at);
      return why;
    });
    if (error == 0) DropFromCleanup(host_);
    return error;
  }

  // The file moved leaves the cleanup list in the same step.
  int Rename(std::string_view from, std::string_view to) override {
    const EndingSignalsBlocked blocked;
    const int error = names_.AtExistingName(from, &host_, [&](const std::string& source) {
      return names_.AtNewName(to, &targetHost_, [this, &source](const std::string& target) {
        return ErrnoOf(calls_.Rename(source, target));
      });
    });
    if (error == 0) DropFromCleanup(host_);
    return error;
  }

 private:
  // The stat of what `path` names, a link followed, found as given or else
  // case-blind. Returns 0 or the error number.
  int StatFound(std::string_view path, struct stat* info) {
    return names_.AtExistingName(
        path, &host_, [info](const std::string& at) { return ErrnoOf(stat(at.c_str(), info)); });
  }

  // The descriptor of the regular file `path` names, found as given or else
  // case-blind; -1 with *error set. A name found in no letter case is known to
  // be missing without opening it.
  int OpenForReadingFound(std::string_view path, int* error) {
    int fd = -1;
    *error = names_.AtExistingName(path, &host_, [this, &fd](const std::string& at) {
      int failed = 0;
      fd = OpenRegularForReading(calls_, at, &failed);
      return failed;
    });
    return *error == 0 ? fd : -1;
  }

  std::unique_ptr<HostCalls> own_;
  HostCalls& calls_;
  CaseBlindPaths names_;
  FolderWatches lockWaits_;
  // The host texts of the paths an operation works on, a rename's target's
  // the second: kept from one operation to the next, so that a path's text
  // takes no allocation of its own each time. They are an operation's only
  // while it runs; none runs inside another.
  // Made at the start, large enough for the usual path, so that they never
  // stand between the run's large buffers and the end of the heap.
  static constexpr std::size_t kUsualHostPath = 256;
  std::string host_;
  std::string targetHost_;
};

}  // namespace

std::unique_ptr<FileSystem> MakeHostFileSystem() {
  return std::make_unique<PosixFileSystem>(nullptr);
}

std::unique_ptr<FileSystem> MakePosixFileSystem(HostCalls& calls) {
  return std::make_unique<PosixFileSystem>(&calls);
}

}  // namespace veldrank
