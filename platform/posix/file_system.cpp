// The host's file system behind the FileSystem interface. DOS path texts are
// mapped to host paths and every component that does not exist in the letter
// case given is looked up case-blind, as DOS names were. Errors are errno values.
// Files are created exclusively and never through a link; lock and temporary
// files made here are held for removal by an ending signal until they are
// removed or renamed.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/text.h"
#include "platform/buffered_output_file.h"
#include "platform/dos_path.h"
#include "platform/ending_signals.h"
#include "platform/file_system.h"
#include "platform/posix/folder_watch.h"

namespace veldrank {

namespace {

constexpr std::size_t kReadBufferSize = 16 * 1024;
// Creations of a held file tried while other programs take each for a leftover.
constexpr int kCreateAttempts = 3;

std::string JoinPath(const std::string& base, std::string_view component) {
  std::string joined = base;
  if (!joined.empty() && joined.back() != '/') joined += '/';
  joined += component;
  return joined;
}

int OpenRetrying(const std::string& path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = open(path.c_str(), flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Closes a descriptor; 0 or the error number. An interrupted close is not
// retried: the descriptor is gone either way on the hosts this runs on.
int CloseDescriptor(int fd) {
  if (close(fd) == 0 || errno == EINTR) return 0;
  return errno;
}

// The entries of one folder, found case-blind in constant time. The names lie
// one after another in one text and an open-addressed table of their indexes
// finds them by a case-blind hash, so that a folder of ten thousand files is
// listed into it without ten thousand allocations. A removed name stays where
// it is, marked, until the table is next rebuilt.
class NameSet {
 public:
  /// A name made in the folder, unless it is there already.
  void Insert(std::string_view name) {
    if (!FindExact(name, HashOf(name))) Add(name);
  }
  /// A name from a listing of the folder, which holds each name once.
  void InsertListed(std::string_view name) { Add(name); }
  void Erase(std::string_view name) {
    if (Entry* entry = FindExact(name, HashOf(name))) {
      entry->live = false;
      --live_;
    }
  }
  /// The entry matching `name` case-blind: the name itself when it is there,
  /// else of several the first in byte order.
  std::optional<std::string> Find(std::string_view name) const {
    std::optional<std::string_view> best;
    ForEachMatch(name, HashOf(name), [&](std::size_t index) {
      const std::string_view found = NameOf(entries_[index]);
      // string_view compares as unsigned bytes, which is the byte order wanted.
      if (found == name || !best || (*best != name && found < *best)) best = found;
    });
    if (!best) return std::nullopt;
    return std::string(*best);
  }
  std::vector<std::string> All() const {
    std::vector<std::string> names;
    names.reserve(live_);
    for (const Entry& entry : entries_) {
      if (entry.live) names.emplace_back(NameOf(entry));
    }
    return names;
  }

 private:
  struct Entry {
    std::uint64_t hash;
    std::uint32_t offset;
    std::uint32_t length;
    bool live;
  };

  static std::uint64_t HashOf(std::string_view name) {
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a, of the lower-cased name
    for (const char c : name) {
      hash = (hash ^ static_cast<unsigned char>(AsciiLower(c))) * 1099511628211ull;
    }
    return hash;
  }

  std::string_view NameOf(const Entry& entry) const {
    return std::string_view(bytes_).substr(entry.offset, entry.length);
  }

  // Calls `each` with the index of every live entry whose name matches `name`
  // case-blind.
  template <typename Each>
  void ForEachMatch(std::string_view name, std::uint64_t hash, Each each) const {
    if (slots_.empty()) return;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hash & mask; slots_[at] != 0; at = (at + 1) & mask) {
      const std::size_t index = slots_[at] - 1;
      const Entry& entry = entries_[index];
      if (entry.live && entry.hash == hash && EqualIgnoringAsciiCase(NameOf(entry), name)) {
        each(index);
      }
    }
  }

  Entry* FindExact(std::string_view name, std::uint64_t hash) {
    Entry* exact = nullptr;
    ForEachMatch(name, hash, [&](std::size_t index) {
      if (NameOf(entries_[index]) == name) exact = &entries_[index];
    });
    return exact;
  }

  void Add(std::string_view name) {
    // At most seven slots in ten taken, marked entries counted: rebuilt, kept
    // entries only, at twice the live count.
    if ((entries_.size() + 1) * 10 > slots_.size() * 7) Rebuild(2 * (live_ + 1));
    const std::uint64_t hash = HashOf(name);
    entries_.push_back(Entry{hash, static_cast<std::uint32_t>(bytes_.size()),
                             static_cast<std::uint32_t>(name.size()), true});
    bytes_.append(name);
    ++live_;
    Place(entries_.size() - 1);
  }

  void Place(std::size_t index) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = entries_[index].hash & mask;
    while (slots_[at] != 0) at = (at + 1) & mask;
    slots_[at] = static_cast<std::uint32_t>(index + 1);
  }

  void Rebuild(std::size_t wanted) {
    std::size_t size = 16;
    while (size * 7 < wanted * 10) size *= 2;
    std::vector<Entry> kept;
    kept.reserve(live_ + 1);
    std::string bytes;
    for (const Entry& entry : entries_) {
      if (!entry.live) continue;
      kept.push_back(
          Entry{entry.hash, static_cast<std::uint32_t>(bytes.size()), entry.length, true});
      bytes.append(NameOf(entry));
    }
    entries_ = std::move(kept);
    bytes_ = std::move(bytes);
    slots_.assign(size, 0);
    for (std::size_t i = 0; i < entries_.size(); ++i) Place(i);
  }

  std::string bytes_;
  std::vector<Entry> entries_;
  // Index + 1 of an entry, 0 for an empty slot; the size a power of two.
  std::vector<std::uint32_t> slots_;
  std::size_t live_ = 0;
};

// Calls `each` with the name of every entry of the folder `path` but "." and
// "..", until it returns false. Returns 0, or the error number of opening or
// reading the folder. Read straight with getdents64: a folder opened for the
// C library's readdir costs one more system call each time. `chunk`: bytes
// asked for at a time (the kernel reads as many entries as fit), at most 32 KiB.
constexpr std::size_t kLargestChunk = 32 * 1024;
template <typename Each>
int ForEachEntry(const std::string& path, Each each, std::size_t chunk = kLargestChunk) {
  const int fd = OpenRetrying(path, O_RDONLY | O_DIRECTORY);
  if (fd < 0) return errno;
  alignas(dirent64) char buffer[kLargestChunk];
  if (chunk > sizeof buffer) chunk = sizeof buffer;
  int error = 0;
  for (bool going = true; going;) {
    const ssize_t got = getdents64(fd, buffer, chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) error = errno;
    if (got <= 0) break;
    for (ssize_t at = 0; at < got && going;) {
      unsigned short length;
      std::memcpy(&length, buffer + at + offsetof(dirent64, d_reclen), sizeof length);
      const char* start = buffer + at + offsetof(dirent64, d_name);
      const std::string_view name(start, strnlen(start, length - offsetof(dirent64, d_name)));
      at += length;
      if (name != "." && name != "..") going = each(name);
    }
  }
  CloseDescriptor(fd);
  return error;
}

// The entry of the folder `path` that matches `name` without regard to ASCII
// letter case: the name itself when it is there, else the first in byte order;
// nothing when none does. *listed: whether the folder could be read. The
// reading stops after `limit` entries: *cut then tells that the answer is
// not known.
std::optional<std::string> ScanCaseBlind(const std::string& path, std::string_view name,
                                         std::size_t limit, bool* listed, bool* cut) {
  std::optional<std::string> best;
  std::size_t entries = 0;
  *cut = false;
  // Asked for in chunks of about the limit's size (an entry of a usual name
  // takes 32 to 48 bytes), so that a large folder costs little more than the
  // entries looked at.
  constexpr std::size_t kUsualEntryBytes = 48;
  const std::size_t chunk =
      limit < kLargestChunk / kUsualEntryBytes ? (limit + 1) * kUsualEntryBytes : kLargestChunk;
  const int error = ForEachEntry(
      path,
      [&](std::string_view entry) {
        if (++entries > limit) {
          *cut = true;
          return false;
        }
        if (!EqualIgnoringAsciiCase(entry, name)) return true;
        // std::string compares as unsigned bytes, which is the byte order wanted.
        if (entry == name || !best || entry < *best) best = std::string(entry);
        return entry != name;
      },
      chunk);
  *listed = error == 0;
  return best;
}

// File systems whose folders can change without this host's kernel seeing it
// (network and user-space ones): their folders are read anew for every lookup.
bool ChangesUnseen(const std::string& directory) {
  struct statfs info;
  if (statfs(directory.c_str(), &info) != 0) return true;
  switch (static_cast<unsigned long>(info.f_type)) {
    case 0x6969ul:      // NFS
    case 0x517Bul:      // SMB
    case 0xFF534D42ul:  // CIFS
    case 0xFE534D42ul:  // SMB2
    case 0x65735546ul:  // FUSE
    case 0x01021997ul:  // 9P
    case 0x00C36400ul:  // Ceph
    case 0x73757245ul:  // Coda
    case 0x5346414Ful:  // AFS
    case 0x01161970ul:  // GFS2
    case 0x7461636Ful:  // OCFS2
      return true;
    default:
      return false;
  }
}

// Folders of more entries than this are watched, so that a name missing in
// them is known without reading them again. Smaller ones are read at each
// lookup: that costs less than what the kernel does when the program ends
// with watches set (it waits for their release, up to tens of milliseconds).
constexpr std::size_t kWatchedFolderEntries = 256;

// The entries of the large folders looked up in, each kept current by the
// kernel's change notices (inotify), so that a name missing in every letter
// case is known without reading the whole folder again.
//
// Why a lookup stays exact: the watch on a folder is set before the folder is
// listed, and the kernel queues the notice of a creation, removal or rename in
// the call that makes it, before that call returns. Every lookup first reads
// every notice queued, in order, into the listing. So an entry that another
// program made, in any letter case, before the lookup began is either in the
// listing or in a notice already read. A lost notice (the queue ran over), a
// folder gone or replaced (known by its device and inode, checked at every
// lookup) drops the listing, and the folder is listed anew.
class FolderIndexes {
 public:
  FolderIndexes() = default;
  // The watches are removed before the descriptor is closed: closing it with
  // watches still set makes the kernel wait for their release there and then
  // (milliseconds, at the end of every run), while removing them first lets
  // that happen in the background.
  ~FolderIndexes() {
    if (notices_ < 0) return;
    for (const auto& [watch, inode] : watches_) inotify_rm_watch(notices_, watch);
    CloseDescriptor(notices_);
  }
  FolderIndexes(const FolderIndexes&) = delete;
  FolderIndexes& operator=(const FolderIndexes&) = delete;

  /// The names in the folder `path`, kept current, when it is watched; nullptr
  /// otherwise, without a system call while no folder is watched at all.
  const NameSet* Known(const std::string& path) {
    if (notices_ < 0) return nullptr;
    struct stat info;
    if (stat(path.c_str(), &info) != 0) return nullptr;
    return Known(info);
  }

  /// The names in the folder whose stat() was just taken as `info`, kept
  /// current; nullptr when it is not watched.
  const NameSet* Known(const struct stat& info) {
    if (notices_ < 0 || !S_ISDIR(info.st_mode)) return nullptr;
    ReadNotices();
    const auto found = folders_.find(Inode{info.st_dev, info.st_ino});
    return found != folders_.end() ? &found->second.names : nullptr;
  }

  /// Starts watching the folder `path` (stat() as `info`) and lists it; its
  /// names, or nullptr when it cannot be watched.
  const NameSet* Watch(const std::string& path, const struct stat& info) {
    if (unavailable_ || !S_ISDIR(info.st_mode)) return nullptr;
    if (notices_ < 0) {
      notices_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
      if (notices_ < 0) {
        unavailable_ = true;
        return nullptr;
      }
    }
    if (const NameSet* known = Known(info)) return known;
    return WatchNew(path, Inode{info.st_dev, info.st_ino});
  }

 private:
  using Inode = std::pair<dev_t, ino_t>;
  struct Folder {
    int watch = -1;
    NameSet names;
  };
  static constexpr std::uint32_t kNotices = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                            IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

  const NameSet* WatchNew(const std::string& path, const Inode& inode) {
    if (ChangesUnseen(path)) return nullptr;
    const int watch = inotify_add_watch(notices_, path.c_str(), kNotices);
    if (watch < 0) return nullptr;
    Folder& folder = folders_[inode];
    folder.watch = watch;
    const int error = ForEachEntry(path, [&folder](std::string_view name) {
      folder.names.InsertListed(name);
      return true;
    });
    // The watch must be on the folder listed: the path still names the inode
    // found before, and a watch set on it now is the same watch.
    struct stat info;
    if (error != 0 || stat(path.c_str(), &info) != 0 || Inode{info.st_dev, info.st_ino} != inode ||
        inotify_add_watch(notices_, path.c_str(), kNotices) != watch) {
      folders_.erase(inode);
      return nullptr;
    }
    watches_[watch] = inode;
    return &folder.names;
  }

  void Drop(int watch) {
    const auto found = watches_.find(watch);
    if (found == watches_.end()) return;
    folders_.erase(found->second);
    watches_.erase(found);
  }

  // A read returns every notice queued that fits: one that leaves room for the
  // largest notice has emptied the queue, and no second read is needed.
  void ReadNotices() {
    alignas(inotify_event) char buffer[16 * 1024];
    constexpr ssize_t kRoomForAnyNotice = sizeof(inotify_event) + NAME_MAX + 1;
    for (;;) {
      const ssize_t got = read(notices_, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return;
      for (ssize_t at = 0; at < got;) {
        inotify_event event;
        std::memcpy(&event, buffer + at, sizeof event);
        const char* name = buffer + at + static_cast<ssize_t>(sizeof event);
        at += static_cast<ssize_t>(sizeof event + event.len);
        if ((event.mask & IN_Q_OVERFLOW) != 0) {
          folders_.clear();
          watches_.clear();
          continue;
        }
        if ((event.mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT)) != 0) {
          Drop(event.wd);
          continue;
        }
        const auto watched = watches_.find(event.wd);
        if (watched == watches_.end() || event.len == 0) continue;
        NameSet& names = folders_[watched->second].names;
        const std::string_view entry(name, strnlen(name, event.len));
        if ((event.mask & (IN_CREATE | IN_MOVED_TO)) != 0) {
          names.Insert(entry);
        } else if ((event.mask & (IN_DELETE | IN_MOVED_FROM)) != 0) {
          names.Erase(entry);
        }
      }
      if (got <= static_cast<ssize_t>(sizeof buffer) - kRoomForAnyNotice) return;
    }
  }

  int notices_ = -1;
  bool unavailable_ = false;
  std::map<Inode, Folder> folders_;
  std::map<int, Inode> watches_;
};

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

// A file written through its descriptor, buffered. `hold`, when not -1, is a
// second descriptor of the same open file, which keeps the file's advisory lock
// (flock) after Close, until the object is destroyed: while it lives, no
// program's RemoveLeftover removes the file.
class PosixOutputFile : public BufferedOutputFile {
 public:
  explicit PosixOutputFile(int fd, int hold = -1) : fd_(fd), hold_(hold) {}
  ~PosixOutputFile() override {
    if (fd_ >= 0) Close();
    if (hold_ >= 0) CloseDescriptor(hold_);
  }
  PosixOutputFile(const PosixOutputFile&) = delete;
  PosixOutputFile& operator=(const PosixOutputFile&) = delete;

  int Sync() override {
    if (fd_ < 0) return EBADF;
    if (const int error = FlushBuffer(); error != 0) return error;
    while (fsync(fd_) != 0) {
      if (errno != EINTR) return Fail(errno);
    }
    return 0;
  }

  int Close() override {
    if (fd_ < 0) return EBADF;
    int error = FlushBuffer();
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
  int fd_;
  int hold_;
};

// The error for opening something that is not a regular file.
int NotRegular(const struct stat& info) { return S_ISDIR(info.st_mode) ? EISDIR : ENXIO; }

// Only a regular file is opened: a device is never opened at all (opening one
// can act, as a tape rewinds), and the open neither waits (a FIFO put there
// between the test and the open would wait for a writer) nor takes a terminal
// as the controlling one; what was opened is checked again. Returns the
// descriptor of a regular file, or -1 with *error set.
int OpenRegularForReading(const std::string& path, int* error) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) {
    *error = errno;
    return -1;
  }
  if (!S_ISREG(info.st_mode)) {
    *error = NotRegular(info);
    return -1;
  }
  const int fd = OpenRetrying(path, O_RDONLY | O_NONBLOCK | O_NOCTTY);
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

class PosixFileSystem : public FileSystem {
 public:
  std::string HostPath(std::string_view path) override {
    bool found = false;
    return Resolve(path, &found);
  }

  // The host path that names what `path` names when every part of it exists in
  // the letter case given: the DOS path mapped, without empty components. Most
  // calls try it first and look case-blind only when it names nothing, which
  // is what a lookup finds for a path that exists as given.
  static std::string AsGiven(std::string_view path) {
    const std::string mapped = DosPathToHost(path);
    std::string joined = (!mapped.empty() && mapped.front() == '/') ? "/" : "";
    for (std::size_t start = 0; start <= mapped.size();) {
      std::size_t end = mapped.find('/', start);
      if (end == std::string::npos) end = mapped.size();
      if (end > start)
        joined = JoinPath(joined, std::string_view(mapped).substr(start, end - start));
      start = end + 1;
    }
    if (!mapped.empty() && mapped.back() == '/' && (joined.empty() || joined.back() != '/')) {
      joined += '/';
    }
    return joined;
  }

  // The host path, and in *found whether its last component was found (as
  // given or case-blind); when not, the path names nothing. `missingAsGiven`:
  // the caller has just found that the path as given names nothing.
  std::string Resolve(std::string_view path, bool* found, bool missingAsGiven = false) {
    const std::string mapped = DosPathToHost(path);
    const std::string root = (!mapped.empty() && mapped.front() == '/') ? "/" : "";
    std::vector<std::string_view> components;
    for (std::size_t start = 0; start <= mapped.size();) {
      std::size_t end = mapped.find('/', start);
      if (end == std::string::npos) end = mapped.size();
      if (end > start) components.push_back(std::string_view(mapped).substr(start, end - start));
      start = end + 1;
    }
    std::string resolved = ResolveComponents(root, components, found, missingAsGiven);
    if (!mapped.empty() && mapped.back() == '/' && resolved.back() != '/') resolved += '/';
    return resolved;
  }

  bool Exists(std::string_view path) override {
    struct stat info;
    if (stat(AsGiven(path).c_str(), &info) == 0) return true;
    return stat(HostPath(path).c_str(), &info) == 0;
  }

  bool IsDirectory(std::string_view path) override {
    struct stat info;
    if (stat(AsGiven(path).c_str(), &info) != 0 && stat(HostPath(path).c_str(), &info) != 0) {
      return false;
    }
    return S_ISDIR(info.st_mode);
  }

  bool CanRead(std::string_view path) override {
    int error = 0;
    const int fd = OpenForReadingFound(path, &error);
    if (fd < 0) return false;
    CloseDescriptor(fd);
    return true;
  }

  std::unique_ptr<InputFile> OpenForReading(std::string_view path, int* error) override {
    const int fd = OpenForReadingFound(path, error);
    if (fd < 0) return nullptr;
    return std::make_unique<PosixInputFile>(fd);
  }

  std::unique_ptr<OutputFile> CreateNew(std::string_view path, const FileAttributes* like,
                                        int* error) override {
    std::string host;
    int hold = -1;
    std::optional<struct stat> created;
    const int fd = CreateFile(path, like, /*held=*/true, &host, &hold, &created, error);
    if (fd < 0) return nullptr;
    if (like != nullptr) {
      if (const int failed = TakeAttributes(fd, *like, created); failed != 0) {
        CloseDescriptor(fd);
        Remove(host);
        if (hold >= 0) CloseDescriptor(hold);
        *error = failed;
        return nullptr;
      }
    }
    *error = 0;
    return std::make_unique<PosixOutputFile>(fd, hold);
  }

  int CreateEmpty(std::string_view path) override {
    std::string host;
    int error = 0;
    const int fd = CreateFile(path, nullptr, /*held=*/false, &host, nullptr, nullptr, &error);
    return fd >= 0 ? CloseDescriptor(fd) : error;
  }

  // A file is held by an exclusive advisory lock on its open file. One that
  // can be locked here is no one's: it is removed while this lock is held, so
  // that no other program can take it for a leftover at the same time, and
  // only while its name still leads to it.
  std::unique_ptr<FolderWatch> WatchFolderOf(std::string_view path) override {
    const std::string host = HostPath(path);
    const std::size_t slash = host.rfind('/');
    const std::string folder =
        slash == std::string::npos ? "." : (slash == 0 ? "/" : host.substr(0, slash));
    // A folder whose changes this host may not see is polled instead.
    if (ChangesUnseen(folder)) return nullptr;
    return lockWaits_.Watch(folder);
  }

  int RemoveLeftover(std::string_view path) override {
    std::string host;
    struct stat named;
    int error = StatNewFile(path, &host, &named);
    if (error != 0) return error;
    if (S_ISDIR(named.st_mode)) return EISDIR;
    // A link, FIFO, device or socket is nothing being written, and not opened.
    if (!S_ISREG(named.st_mode)) return RemoveHost(host);
    const int fd = OpenRetrying(host, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY);
    if (fd < 0) return RemoveIfOld(host, named);
    int locked;
    do {
      locked = flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
      const int why = errno;
      CloseDescriptor(fd);
      return why == EWOULDBLOCK ? EBUSY : RemoveIfOld(host, named);
    }
    struct stat opened;
    struct stat now;
    error = EBUSY;  // the name leads elsewhere now: to someone else's file
    if (fstat(fd, &opened) == 0 && lstat(host.c_str(), &now) == 0 && opened.st_dev == now.st_dev &&
        opened.st_ino == now.st_ino) {
      error = RemoveHost(host);
    }
    CloseDescriptor(fd);
    return error;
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
    const std::string host = HostPath(folder);
    const std::string path = host.empty() ? "." : host;
    if (const NameSet* known = indexes_.Known(path)) {
      *names = known->All();
      return 0;
    }
    names->clear();
    return ForEachEntry(path, [names](std::string_view name) {
      names->emplace_back(name);
      return true;
    });
  }

  // A file's removal and its letting go are one step for an ending signal, whose
  // handler would otherwise remove the name again, perhaps another program's
  // new lock file by then.
  int Remove(std::string_view path) override {
    std::string host = AsGiven(path);
    const EndingSignalsBlocked blocked;
    if (unlink(host.c_str()) != 0) {
      if (errno != ENOENT) return errno;
      // Gone under the name as given: whatever comes there is not this program's.
      LetGoOf(host);
      host = HostPath(path);
      if (unlink(host.c_str()) != 0) return errno;
    }
    LetGoOf(host);
    return 0;
  }

  // The target is found case-blind first: a file there in another letter case
  // is the one replaced.
  int Rename(std::string_view from, std::string_view to) override {
    std::string hostFrom = AsGiven(from);
    const std::string hostTo = HostPath(to);
    const EndingSignalsBlocked blocked;
    if (rename(hostFrom.c_str(), hostTo.c_str()) != 0) {
      if (errno != ENOENT) return errno;
      hostFrom = HostPath(from);
      if (rename(hostFrom.c_str(), hostTo.c_str()) != 0) return errno;
    }
    LetGoOf(hostFrom);
    return 0;
  }

  int ReadAttributes(std::string_view path, FileAttributes* attributes) override {
    struct stat info;
    if (lstat(AsGiven(path).c_str(), &info) != 0 && lstat(HostPath(path).c_str(), &info) != 0) {
      return errno;
    }
    if (!S_ISREG(info.st_mode)) return S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    attributes->mode = static_cast<unsigned>(info.st_mode & 07777);
    attributes->owner = static_cast<std::int64_t>(info.st_uid);
    attributes->group = static_cast<std::int64_t>(info.st_gid);
    return 0;
  }

 private:
  // Gives a file just made the owner, group and permission bits of another;
  // an owner or group that the process may not give is left as it is. The
  // bits are set last, since a change of owner clears the set-user-ID bit.
  // The descriptor of the regular file `path` names, found as given or else
  // case-blind; -1 with *error set. A name found in no letter case is known to
  // be missing without opening it.
  int OpenForReadingFound(std::string_view path, int* error) {
    const int fd = OpenRegularForReading(AsGiven(path), error);
    if (fd >= 0 || *error != ENOENT) return fd;
    bool found = false;
    const std::string host = Resolve(path, &found, /*missingAsGiven=*/true);
    if (!found) return -1;
    return OpenRegularForReading(host, error);
  }

  // What CreateNew and RemoveLeftover do at a file's name: the last name taken
  // exactly as given, its folders found case-blind. `attempt` gets the host path
  // with the folders as given, and once more with them found case-blind when it
  // failed with ENOENT and they differ; *host is the path of the last attempt.
  // Returns the attempt's 0 or error number; EISDIR, with no attempt, for a
  // folder's path.
  template <typename Attempt>
  int AtNewFileName(std::string_view path, std::string* host, Attempt attempt) {
    const std::string mapped = DosPathToHost(path);
    const std::size_t slash = mapped.rfind('/');
    const std::string_view name = slash == std::string::npos
                                      ? std::string_view(mapped)
                                      : std::string_view(mapped).substr(slash + 1);
    if (name.empty() || name == "." || name == "..") return EISDIR;
    const std::string folder = slash == std::string::npos ? "" : mapped.substr(0, slash + 1);
    const std::string given = folder.empty() ? std::string() : AsGiven(folder);
    *host = JoinPath(given, name);
    const int error = attempt(*host);
    if (error != ENOENT || folder.empty()) return error;
    const std::string found = HostPath(folder);
    if (found == given) return error;
    *host = JoinPath(found, name);
    return attempt(*host);
  }

  // The host path of a file that CreateNew makes or made, and its lstat.
  int StatNewFile(std::string_view path, std::string* host, struct stat* info) {
    return AtNewFileName(path, host, [info](const std::string& at) {
      return lstat(at.c_str(), info) == 0 ? 0 : errno;
    });
  }

  // Removes a host path and lets go of it, one step for an ending signal.
  static int RemoveHost(const std::string& host) {
    const EndingSignalsBlocked blocked;
    if (unlink(host.c_str()) != 0) return errno;
    LetGoOf(host);
    return 0;
  }

  // For a file that cannot be tested for a holder (no such locks on this file
  // system, or no right to open it): a file changed within kLeftoverAge may be
  // being written and stays.
  static int RemoveIfOld(const std::string& host, const struct stat& info) {
    const auto age =
        std::chrono::system_clock::now() - std::chrono::system_clock::from_time_t(info.st_mtime);
    if (age < kLeftoverAge) return EBUSY;
    return RemoveHost(host);
  }

  // Creates the file exclusively, never through a link, with the permission bits
  // of `like` (less the umask), and holds it for removal by an ending signal.
  // Held: it is also locked, and *hold is a second descriptor keeping the lock;
  // *created gets the new file's fstat when one was taken.
  // A program that took the new file for a leftover in the moment between its
  // creation and its lock (it locked it first, or removed it) has it: the file
  // is let go and made anew. Returns the descriptor, or -1 with *error set.
  int CreateFile(std::string_view path, const FileAttributes* like, bool held, std::string* host,
                 int* hold, std::optional<struct stat>* created, int* error) {
    for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
      const int fd = CreateExclusive(path, like, host, error);
      if (fd < 0 || !held) return fd;
      int locked;
      do {
        locked = flock(fd, LOCK_EX | LOCK_NB);
      } while (locked != 0 && errno == EINTR);
      if (locked != 0 && errno != EWOULDBLOCK) return fd;  // no such locks here: not held
      if (locked == 0) {
        struct stat opened;
        struct stat named;
        if (fstat(fd, &opened) == 0 && lstat(host->c_str(), &named) == 0 &&
            opened.st_dev == named.st_dev && opened.st_ino == named.st_ino) {
          *hold = fcntl(fd, F_DUPFD_CLOEXEC, 0);
          if (*hold >= 0) {
            *created = opened;
            return fd;
          }
          *error = errno;
          CloseDescriptor(fd);
          Remove(*host);
          return -1;
        }
      }
      // Taken: no longer this program's to remove, from this moment on.
      const EndingSignalsBlocked blocked;
      CloseDescriptor(fd);
      LetGoOf(*host);
    }
    *error = EEXIST;
    return -1;
  }

  // The exclusive creation itself, the name held for removal by an ending signal
  // in the same step. Returns the descriptor, or -1 with *error set.
  int CreateExclusive(std::string_view path, const FileAttributes* like, std::string* host,
                      int* error) {
    const auto mode = like != nullptr ? static_cast<mode_t>(like->mode & 0777) : mode_t{0666};
    const EndingSignalsBlocked blocked;
    int fd = -1;
    *error = AtNewFileName(path, host, [&fd, mode](const std::string& at) {
      fd = OpenRetrying(at, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY, mode);
      return fd >= 0 ? 0 : errno;
    });
    if (fd < 0) return -1;
    HoldForRemoval(*host);
    return fd;
  }

  // The file was created with the permission bits wanted, less the umask.
  // `known` is its fstat when already taken.
  static int TakeAttributes(int fd, const FileAttributes& like,
                            const std::optional<struct stat>& known) {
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

  // The entry of `directory` ("" for the current one) matching `name`
  // case-blind: the name itself when it is there, else the first in byte
  // order. *listed: whether the folder could be read (or is watched).
  std::optional<std::string> FindCaseBlind(const std::string& directory, std::string_view name,
                                           bool* listed) {
    const std::string path = directory.empty() ? "." : directory;
    if (const NameSet* names = indexes_.Known(path)) {
      *listed = true;
      return names->Find(name);
    }
    // A folder found large is watched from now on, and read once more for
    // that, after the watch is set; one that cannot be watched is read whole.
    bool cut = false;
    std::optional<std::string> match =
        ScanCaseBlind(path, name, kWatchedFolderEntries, listed, &cut);
    if (!cut) return match;
    struct stat info;
    if (stat(path.c_str(), &info) == 0) {
      if (const NameSet* names = indexes_.Watch(path, info)) return names->Find(name);
    }
    return ScanCaseBlind(path, name, static_cast<std::size_t>(-1), listed, &cut);
  }

  // The components joined onto `root`, each one that does not exist as given
  // replaced by its case-blind match. Usually the whole path, or all but its last
  // component, exists as given: one lstat finds that out, where testing every
  // component one by one would cost one lstat each. When the caller knows the
  // whole path to be missing as given, that lstat is left out: a link leading
  // nowhere there is still found, by its own name, in the folder's entries.
  std::string ResolveComponents(const std::string& root,
                                const std::vector<std::string_view>& components, bool* found,
                                bool missingAsGiven) {
    std::string parent = root;
    for (std::size_t i = 0; i + 1 < components.size(); ++i)
      parent = JoinPath(parent, components[i]);
    *found = true;
    if (components.size() >= 2) {
      struct stat info;
      const std::string whole = JoinPath(parent, components.back());
      if (!missingAsGiven && lstat(whole.c_str(), &info) == 0) return whole;
      const std::string_view last = components.back();
      if (last != "." && last != "..") {
        bool listed = false;
        if (std::optional<std::string> match = FindCaseBlind(parent, last, &listed)) {
          return JoinPath(parent, *match);
        }
        if (listed) {
          *found = false;
          return whole;
        }
      }
    }
    std::string resolved = root;
    bool lookingUp = true;  // false once a component was not found at all
    for (const std::string_view component : components) {
      std::string candidate = JoinPath(resolved, component);
      if (lookingUp && component != "." && component != "..") {
        struct stat info;
        if (lstat(candidate.c_str(), &info) != 0) {
          bool listed = false;
          if (std::optional<std::string> match = FindCaseBlind(resolved, component, &listed)) {
            candidate = JoinPath(resolved, *match);
          } else {
            lookingUp = false;
          }
        }
      }
      resolved = std::move(candidate);
    }
    *found = lookingUp;
    return resolved;
  }

  FolderIndexes indexes_;
  FolderWatches lockWaits_;
};

}  // namespace

std::unique_ptr<FileSystem> MakeHostFileSystem() { return std::make_unique<PosixFileSystem>(); }

}  // namespace veldrank
