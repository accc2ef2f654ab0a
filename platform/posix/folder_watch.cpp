#include "platform/posix/folder_watch.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace veldrank {
namespace {

// Reads away every queued notice: they say only that something changed.
void Drain(int fd) {
  alignas(inotify_event) char buffer[4096];
  while (read(fd, buffer, sizeof buffer) > 0) {
  }
}

// One watch on the shared instance. Its notices are the instance's only ones
// while it waits (one wait at a time); one of an earlier watch at most ends a
// wait early, and the caller tests again.
class InotifyFolderWatch : public FolderWatch {
 public:
  InotifyFolderWatch(int fd, int watch) : fd_(fd), watch_(watch) {}
  ~InotifyFolderWatch() override {
    inotify_rm_watch(fd_, watch_);
    Drain(fd_);
  }
  InotifyFolderWatch(const InotifyFolderWatch&) = delete;
  InotifyFolderWatch& operator=(const InotifyFolderWatch&) = delete;

  void Wait(std::chrono::nanoseconds timeout) override {
    // Whole milliseconds, rounded up, so that a wait never ends before its time.
    const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(timeout).count();
    pollfd watched{.fd = fd_, .events = POLLIN, .revents = 0};
    const int wait = milliseconds > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(milliseconds);
    // Read away, so that the next Wait waits for a change after this one.
    if (poll(&watched, 1, wait > 0 ? wait : 0) > 0) Drain(fd_);
  }

 private:
  int fd_;
  int watch_;
};

}  // namespace

FolderWatches::~FolderWatches() {
  if (fd_ >= 0) close(fd_);
}

std::unique_ptr<FolderWatch> FolderWatches::Watch(const std::string& folder) {
  if (fd_ < 0) fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd_ < 0) return nullptr;
  constexpr std::uint32_t kNames = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                   IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
  Drain(fd_);  // what an earlier watch left; after the watch, a notice is its own
  const int watch = calls_.AddWatch(fd_, folder, kNames);
  if (watch < 0) return nullptr;
  return std::make_unique<InotifyFolderWatch>(fd_, watch);
}

}  // namespace veldrank
