// Tests only: a file system whose folders cannot be watched, as a network or
// user-space one is to this host, so that a lock wait polls.
#ifndef VELDRANK_TESTING_UNWATCHED_FILE_SYSTEM_H_
#define VELDRANK_TESTING_UNWATCHED_FILE_SYSTEM_H_

#include <memory>
#include <string_view>

#include "platform/file_system.h"

namespace veldrank {

class UnwatchedFileSystem : public FileSystemWrapper {
 public:
  using FileSystemWrapper::FileSystemWrapper;
  std::unique_ptr<FolderWatch> WatchFolderOf(std::string_view) override { return nullptr; }
};

}  // namespace veldrank

#endif  // VELDRANK_TESTING_UNWATCHED_FILE_SYSTEM_H_
