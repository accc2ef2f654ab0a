#include "platform/posix/host_calls.h"

#include <sys/file.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstdio>

#include "platform/posix/descriptor.h"
#include "platform/posix/folder_index.h"

namespace veldrank {

int HostCalls::Fsync(int fd) { return fsync(fd); }

int HostCalls::Rename(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str());
}

int HostCalls::Flock(int fd, int operation) { return flock(fd, operation); }

int HostCalls::OpenForReading(const std::string& path, int flags) {
  return OpenRetrying(path, flags);
}

int HostCalls::AddWatch(int notices, const std::string& folder, std::uint32_t mask) {
  return inotify_add_watch(notices, folder.c_str(), mask);
}

ssize_t HostCalls::ReadNotices(int notices, void* buffer, std::size_t size) {
  return read(notices, buffer, size);
}

bool HostCalls::ChangesUnseen(const std::string& folder) { return FolderChangesUnseen(folder); }

}  // namespace veldrank
