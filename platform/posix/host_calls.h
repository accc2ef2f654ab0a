// The few system calls of the POSIX file system whose outcome or timing a test
// must be able to choose: whether a file reaches the disk before its rename,
// what a file system without flock does, what happens between the test of a
// file and its open, a folder that cannot be watched or is on a network file
// system, a notice queue that ran over. The program uses these defaults, which
// make the calls themselves; only a test hands the file system another
// (MakePosixFileSystem), so no outside input can reach it.
#ifndef VELDRANK_PLATFORM_POSIX_HOST_CALLS_H_
#define VELDRANK_PLATFORM_POSIX_HOST_CALLS_H_

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/file_system.h"

namespace veldrank {

/// Each call as the system makes it: a result and errno as the call sets them.
class HostCalls {
 public:
  HostCalls() = default;
  virtual ~HostCalls() = default;
  HostCalls(const HostCalls&) = delete;
  HostCalls& operator=(const HostCalls&) = delete;

  /// fsync(2) of a file being written.
  virtual int Fsync(int fd);
  /// rename(2) of a file into place.
  virtual int Rename(const std::string& from, const std::string& to);
  /// flock(2): the claim on a temporary file, and the test for one.
  virtual int Flock(int fd, int operation);
  /// open(2) of a file to be read, once it was found to be a regular file.
  virtual int OpenForReading(const std::string& path, int flags);
  /// inotify_add_watch(2), for the folder listings and the lock waits.
  virtual int AddWatch(int notices, const std::string& folder, std::uint32_t mask);
  /// read(2) of the queued change notices.
  virtual ssize_t ReadNotices(int notices, void* buffer, std::size_t size);
  /// Whether the folder is on a file system whose folders can change without
  /// this host's kernel seeing it (network and user-space ones).
  virtual bool ChangesUnseen(const std::string& folder);
};

/// The POSIX file system making its calls through `calls`, which must outlive
/// it. For tests; MakeHostFileSystem gives one with the defaults.
std::unique_ptr<FileSystem> MakePosixFileSystem(HostCalls& calls);

}  // namespace veldrank

#endif  // VELDRANK_PLATFORM_POSIX_HOST_CALLS_H_
