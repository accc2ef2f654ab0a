#include "platform/posix/claimed_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <string_view>

#include "platform/ending_signals.h"
#include "platform/file_system.h"
#include "platform/posix/descriptor.h"

namespace veldrank {
namespace {

// Creations of a claimed file tried while other programs take each for a leftover.
constexpr int kCreateAttempts = 3;

// Claims the open file: 0, EWOULDBLOCK when another open file has the claim,
// or the error number (on a file system without such locks, say).
int TryClaim(HostCalls& calls, int fd) {
  for (;;) {
    if (calls.Flock(fd, LOCK_EX | LOCK_NB) == 0) return 0;
    if (errno != EINTR) return errno;
  }
}

// Whether `host` still names the file open as `fd`, a link not followed;
// *opened gets the open file's fstat.
bool StillNamed(int fd, const std::string& host, struct stat* opened) {
  struct stat named;
  return fstat(fd, opened) == 0 && lstat(host.c_str(), &named) == 0 &&
         opened->st_dev == named.st_dev && opened->st_ino == named.st_ino;
}

// The exclusive creation itself, the name entered in the cleanup list in the
// same step. Returns the descriptor, or -1 with *error set.
int CreateExclusive(CaseBlindPaths& names, std::string_view path, mode_t mode, std::string* host,
                    int* error) {
  const EndingSignalsBlocked blocked;
  int fd = -1;
  *error = names.AtNewName(path, host, [&fd, mode](const std::string& at) {
    fd = OpenRetrying(at, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY, mode);
    return fd >= 0 ? 0 : errno;
  });
  if (fd < 0) return -1;
  AddToCleanup(*host);
  return fd;
}

// For a file that cannot be tested for a claim (no such locks on this file
// system, or no right to open it): a file changed within kLeftoverAge may be
// being written and stays.
int RemoveIfOld(const std::string& host, const struct stat& info) {
  const auto age =
      std::chrono::system_clock::now() - std::chrono::system_clock::from_time_t(info.st_mtime);
  if (age < kLeftoverAge) return EBUSY;
  return RemoveMadeFile(host);
}

}  // namespace

int MakeFile(CaseBlindPaths& names, std::string_view path, mode_t mode, bool claimed,
             std::string* host, MadeFile* made) {
  int error = 0;
  for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
    made->fd = CreateExclusive(names, path, mode, host, &error);
    if (made->fd < 0) return error;
    if (!claimed) return 0;
    const int claim = TryClaim(names.calls(), made->fd);
    if (claim != 0 && claim != EWOULDBLOCK) return 0;  // no such locks here: not claimed
    struct stat opened;
    if (claim == 0 && StillNamed(made->fd, *host, &opened)) {
      made->claim = fcntl(made->fd, F_DUPFD_CLOEXEC, 0);
      if (made->claim >= 0) {
        made->info = opened;
        return 0;
      }
      error = errno;
      CloseDescriptor(made->fd);
      RemoveMadeFile(*host);
      return error;
    }
    // Taken for a leftover by another program: no longer this program's to
    // remove, from this moment on.
    DropFromCleanup(*host);
    CloseDescriptor(made->fd);
  }
  made->fd = -1;
  return EEXIST;
}

// The lock taken here is the test: one that another program holds means the
// file is being written.
int RemoveUnclaimed(HostCalls& calls, const std::string& host, const struct stat& named) {
  if (!S_ISREG(named.st_mode)) return RemoveMadeFile(host);
  const int fd = OpenRetrying(host, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY);
  if (fd < 0) return RemoveIfOld(host, named);
  const int claim = TryClaim(calls, fd);
  int error = EBUSY;  // claimed, or the name leads elsewhere now: to someone else's file
  struct stat opened;
  if (claim != 0 && claim != EWOULDBLOCK) {
    error = RemoveIfOld(host, named);
  } else if (claim == 0 && StillNamed(fd, host, &opened)) {
    error = RemoveMadeFile(host);
  }
  CloseDescriptor(fd);
  return error;
}

int RemoveMadeFile(const std::string& host) {
  const EndingSignalsBlocked blocked;
  if (unlink(host.c_str()) != 0) return errno;
  DropFromCleanup(host);
  return 0;
}

}  // namespace veldrank
