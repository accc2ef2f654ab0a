// The POSIX form of a folder watch: inotify on Linux.
#ifndef VELDRANK_PLATFORM_POSIX_FOLDER_WATCH_H_
#define VELDRANK_PLATFORM_POSIX_FOLDER_WATCH_H_

#include <memory>
#include <string>

#include "platform/file_system.h"
#include "platform/posix/host_calls.h"

namespace veldrank {

/// The watches of one file system, on one inotify instance kept open as long
/// as the file system is: closing an instance that had watches makes the
/// caller wait for the kernel to release them, often ten milliseconds, which
/// is better paid once at the end of the run than at the end of each wait.
class FolderWatches {
 public:
  explicit FolderWatches(HostCalls& calls) : calls_(calls) {}
  ~FolderWatches();
  FolderWatches(const FolderWatches&) = delete;
  FolderWatches& operator=(const FolderWatches&) = delete;

  /// A watch on the names of a host folder, or nullptr when none can be set.
  /// It must not outlive this object.
  std::unique_ptr<FolderWatch> Watch(const std::string& folder);

 private:
  HostCalls& calls_;
  int fd_ = -1;
};

}  // namespace veldrank

#endif  // VELDRANK_PLATFORM_POSIX_FOLDER_WATCH_H_
