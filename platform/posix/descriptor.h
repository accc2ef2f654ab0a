// Descriptors as every POSIX piece of the platform opens and closes them: an
// open that a signal interrupts is made again, and no descriptor passes to a
// program started later.
#ifndef VELDRANK_PLATFORM_POSIX_DESCRIPTOR_H_
#define VELDRANK_PLATFORM_POSIX_DESCRIPTOR_H_

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace veldrank {

/// open() with O_CLOEXEC added, made again when interrupted; -1 with errno set.
inline int OpenRetrying(const std::string& path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = open(path.c_str(), flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

/// Closes a descriptor; 0 or the error number. An interrupted close is not
/// retried: the descriptor is gone either way on the hosts this runs on.
inline int CloseDescriptor(int fd) {
  if (close(fd) == 0 || errno == EINTR) return 0;
  return errno;
}

}  // namespace veldrank

#endif  // VELDRANK_PLATFORM_POSIX_DESCRIPTOR_H_
