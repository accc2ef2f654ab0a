// The least a batch run must do at the file system, as a program of its own
// for the whole-run benchmark to start beside the real one, written apart from
// the program's own file system:
//
// - every file the run reads, read under its lock (the lock made exclusively,
//   then removed);
// - every file the run writes, replaced whole under its lock: the old file's
//   attributes read, a temporary file created exclusively with its mode, the
//   bytes written, the temporary file renamed over the old one;
// - every lock first tested for in any letter case, with one folder scan per
//   folder for each group of locks the run takes together (a bulletin's files);
//   a folder of more than 256 entries is scanned once and then kept current by
//   an inotify watch, as a careful program would keep it;
// - the bytes written are the run's own, taken from one file the benchmark
//   makes of the run's output, so that nothing is parsed or rendered.
//
// Usage: required_ops PLAN. Each line of PLAN is one of
//   B <tab> file                       the bytes of every file written
//   G                                  a new group of operations
//   R <tab> path                       a file read under its lock
//   W <tab> offset <tab> size <tab> target
//                                      target replaced by those bytes under its lock
// The locks of a group's operations are tested for, then made, before its
// operations run, and each is removed when its operation is done.
// Exit code 0, or 1 on the first failure.
#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace {

constexpr std::size_t kWatchedFrom = 256;

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

// FNV-1a of a name in lower case: a kept listing holds these, not the names.
std::uint64_t BlindHash(std::string_view name) {
  std::uint64_t hash = 14695981039346656037u;
  for (char c : name) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211u;
  }
  return hash;
}

// Whether `text` is `lower` (lower case) in any letter case.
bool EqualBlind(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c =
        text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
    if (c != lower[i]) return false;
  }
  return true;
}

struct Operation {
  bool write = false;
  std::string path;
  std::size_t offset = 0;
  std::size_t size = 0;
};

// The folder and the name of a path.
std::pair<std::string, std::string> Split(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {path.substr(0, slash == 0 ? 1 : slash), path.substr(slash + 1)};
}

// Calls `take` with every name in a folder, with getdents64 straight, as long
// as it returns true.
template <std::size_t kBuffer = 32 * 1024, typename Take>
bool ScanFolder(const std::string& folder, Take take) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  alignas(8) char buffer[kBuffer];
  long got;
  while ((got = syscall(SYS_getdents64, fd, buffer, sizeof buffer)) > 0) {
    for (long at = 0; at < got;) {
      const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
      if (!take(std::string_view(entry->d_name))) {
        close(fd);
        return true;
      }
      at += entry->d_reclen;
    }
  }
  close(fd);
  return got == 0;
}

// The folders of more than kWatchedFrom entries, their listings kept by inotify.
class Listings {
 public:
  // Whether any of `names` (lower case) is in `folder`, in any letter case.
  bool AnyIn(const std::string& folder, const std::vector<std::string>& names) {
    auto watched = watched_.find(folder);
    if (watched != watched_.end()) {
      if (!Drain()) return true;  // taken as present: the run stops
      for (const std::string& name : names) {
        if (watched->second.names.count(BlindHash(name)) != 0) return true;
      }
      return false;
    }
    std::size_t entries = 0;
    bool found = false;
    // A large folder is watched as soon as it shows itself large.
    // A first read of about kWatchedFrom entries tells a small folder.
    if (!ScanFolder<8 * 1024>(folder, [&](std::string_view entry) {
          for (const std::string& name : names) found = found || EqualBlind(entry, name);
          return ++entries <= kWatchedFrom;
        })) {
      return true;
    }
    if (entries > kWatchedFrom && Watch(folder)) return AnyIn(folder, names);
    return found;
  }

 private:
  struct Watched {
    std::unordered_multiset<std::uint64_t> names;
  };

  // The watch first, then the listing, so that no change between them is lost.
  bool Watch(const std::string& folder) {
    if (inotify_ < 0) inotify_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (inotify_ < 0) return false;
    const int wd = inotify_add_watch(
        inotify_, folder.c_str(),
        IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ONLYDIR | IN_EXCL_UNLINK);
    if (wd < 0) return false;
    Watched& entry = watched_[folder];
    if (!ScanFolder(folder, [&](std::string_view name) {
          entry.names.insert(BlindHash(name));
          return true;
        })) {
      return false;
    }
    byWatch_[wd] = folder;
    return true;
  }

  // Every queued notice applied to its listing; false on an overflow.
  bool Drain() {
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
      const ssize_t got = read(inotify_, buffer, sizeof buffer);
      if (got < 0) return errno == EAGAIN;
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        if ((event->mask & IN_Q_OVERFLOW) != 0) return false;
        auto folder = byWatch_.find(event->wd);
        if (folder == byWatch_.end() || event->len == 0) continue;
        std::unordered_multiset<std::uint64_t>& names = watched_[folder->second].names;
        const std::uint64_t hash = BlindHash(event->name);
        if ((event->mask & (IN_CREATE | IN_MOVED_TO)) != 0) {
          names.insert(hash);
        } else if (auto one = names.find(hash); one != names.end()) {
          names.erase(one);
        }
      }
    }
  }

  int inotify_ = -1;
  std::map<std::string, Watched> watched_;
  std::map<int, std::string> byWatch_;
};

std::string LockOf(const std::string& path) { return path.substr(0, path.size() - 1) + "X"; }

bool MakeLock(const std::string& lock) {
  const int fd = open(lock.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  return fd >= 0 && close(fd) == 0;
}

bool Read(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  char buffer[64 * 1024];
  ssize_t got;
  while ((got = read(fd, buffer, sizeof buffer)) > 0) {
  }
  close(fd);
  return got == 0;
}

// The whole of a file, in as few reads as its size allows.
bool ReadWhole(const std::string& path, std::string* bytes) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info;
  bool done = fstat(fd, &info) == 0;
  if (done) {
    bytes->resize(static_cast<std::size_t>(info.st_size));
    std::size_t got = 0;
    while (done && got < bytes->size()) {
      const ssize_t part = read(fd, bytes->data() + got, bytes->size() - got);
      done = part > 0;
      if (done) got += static_cast<std::size_t>(part);
    }
  }
  close(fd);
  return done;
}

bool Replace(const std::string& target, std::string_view bytes) {
  struct stat old;
  const mode_t mode = lstat(target.c_str(), &old) == 0 ? (old.st_mode & 0777) : 0666;
  const std::string temporary = target + ".$$$";
  const int fd =
      open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd < 0) return false;
  const bool written = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  if (close(fd) != 0 || !written) return false;
  return rename(temporary.c_str(), target.c_str()) == 0;
}

bool RunGroup(Listings& listings, const std::vector<Operation>& group, std::string_view bytes) {
  std::map<std::string, std::vector<std::string>> locksByFolder;
  for (const Operation& operation : group) {
    auto [folder, name] = Split(LockOf(operation.path));
    locksByFolder[folder].push_back(Lower(name));
  }
  for (const auto& [folder, names] : locksByFolder) {
    if (listings.AnyIn(folder, names)) return false;  // no one else runs here
  }
  for (const Operation& operation : group) {
    if (!MakeLock(LockOf(operation.path))) return false;
  }
  for (const Operation& operation : group) {
    const bool done = operation.write
                          ? Replace(operation.path, bytes.substr(operation.offset, operation.size))
                          : Read(operation.path);
    if (!done || unlink(LockOf(operation.path).c_str()) != 0) return false;
  }
  return true;
}

// The fields of a plan line after its letter, apart by tabs (a path may hold blanks).
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t at = line.find('\t');
  while (at != std::string::npos) {
    const std::size_t next = line.find('\t', at + 1);
    fields.push_back(line.substr(at + 1, next == std::string::npos ? next : next - at - 1));
    at = next;
  }
  return fields;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: required_ops PLAN\n", stderr);
    return 2;
  }
  std::ifstream plan(argv[1]);
  std::string bytes;
  std::vector<std::vector<Operation>> groups;
  std::string line;
  while (std::getline(plan, line)) {
    const std::vector<std::string> fields = Fields(line);
    if (line.starts_with("B\t") && fields.size() == 1) {
      if (!ReadWhole(fields[0], &bytes)) {
        std::fprintf(stderr, "required_ops: cannot read %s\n", fields[0].c_str());
        return 2;
      }
    } else if (line == "G") {
      groups.emplace_back();
    } else if (line.starts_with("R\t") && fields.size() == 1 && !groups.empty()) {
      groups.back().push_back(Operation{.path = fields[0]});
    } else if (line.starts_with("W\t") && fields.size() == 3 && !groups.empty()) {
      const std::size_t offset = std::strtoull(fields[0].c_str(), nullptr, 10);
      const std::size_t size = std::strtoull(fields[1].c_str(), nullptr, 10);
      if (offset > bytes.size() || size > bytes.size() - offset) {
        std::fprintf(stderr, "required_ops: %s: outside the bytes\n", line.c_str());
        return 2;
      }
      groups.back().push_back(
          Operation{.write = true, .path = fields[2], .offset = offset, .size = size});
    } else {
      std::fprintf(stderr, "required_ops: not a plan line: %s\n", line.c_str());
      return 2;
    }
  }
  Listings listings;
  for (const std::vector<Operation>& group : groups) {
    if (!RunGroup(listings, group, bytes)) {
      std::fprintf(stderr, "required_ops: %s failed: %s\n", group.front().path.c_str(),
                   std::strerror(errno));
      return 1;
    }
  }
  return 0;
}
