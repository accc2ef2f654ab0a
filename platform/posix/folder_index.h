// The names in folders, as the case-blind lookup reads them: a folder read
// straight from the kernel (ForEachEntry), one folder's names found case-blind
// in constant time (NameSet), and the names of the large folders kept current
// by the kernel's change notices (FolderIndexes).
#ifndef VELDRANK_PLATFORM_POSIX_FOLDER_INDEX_H_
#define VELDRANK_PLATFORM_POSIX_FOLDER_INDEX_H_

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/posix/descriptor.h"
#include "platform/posix/host_calls.h"

namespace veldrank {

/// The most bytes of entries asked of the kernel at a time.
inline constexpr std::size_t kLargestEntryChunk = 32 * 1024;

/// Whether the folder is on a file system whose folders can change without
/// this host's kernel seeing it (network and user-space ones): their folders
/// are read anew for every lookup, and never watched.
bool FolderChangesUnseen(const std::string& directory);

/// Calls `each` with the name of every entry of the folder `path` but "." and
/// "..", until it returns false. Returns 0, or the error number of opening or
/// reading the folder. Read straight with getdents64: a folder opened for the
/// C library's readdir costs one more system call each time. `chunk`: bytes
/// asked for at a time (the kernel reads as many entries as fit), at most
/// kLargestEntryChunk.
template <typename Each>
int ForEachEntry(const std::string& path, Each each, std::size_t chunk = kLargestEntryChunk) {
  const int fd = OpenRetrying(path, O_RDONLY | O_DIRECTORY);
  if (fd < 0) return errno;
  alignas(dirent64) char buffer[kLargestEntryChunk];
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

/// The entries of one folder, found case-blind in constant time. The names lie
/// one after another in one text and an open-addressed table of their indexes
/// finds them by a case-blind hash, so that a folder of ten thousand files is
/// listed into it without ten thousand allocations.
///
/// Invariant: every live entry is in the table once, under the hash of its
/// lower-cased name; a removed name stays where it is, marked, until the table
/// is next rebuilt; at most seven slots in ten are taken, marked entries
/// counted.
class NameSet {
 public:
  /// A name made in the folder, unless it is there already.
  void Insert(std::string_view name);
  /// A name from a listing of the folder, which holds each name once.
  void InsertListed(std::string_view name) { Add(name); }
  /// A name gone from the folder; nothing when it is not there.
  void Erase(std::string_view name);
  /// The entry matching `name` case-blind: the name itself when it is there,
  /// else of several the first in byte order.
  std::optional<std::string> Find(std::string_view name) const;
  /// Every name, in no particular order.
  std::vector<std::string> All() const;

 private:
  struct Entry {
    std::uint64_t hash;
    std::uint32_t offset;
    std::uint32_t length;
    bool live;
  };

  static std::uint64_t HashOf(std::string_view name);
  std::string_view NameOf(const Entry& entry) const {
    return std::string_view(bytes_).substr(entry.offset, entry.length);
  }
  // Calls `each` with the index of every live entry whose name matches `name`
  // case-blind.
  template <typename Each>
  void ForEachMatch(std::string_view name, std::uint64_t hash, Each each) const;
  Entry* FindExact(std::string_view name, std::uint64_t hash);
  void Add(std::string_view name);
  void Place(std::size_t index);
  void Rebuild(std::size_t wanted);

  std::string bytes_;
  std::vector<Entry> entries_;
  // Index + 1 of an entry, 0 for an empty slot; the size a power of two.
  std::vector<std::uint32_t> slots_;
  std::size_t live_ = 0;
};

/// The entries of the large folders looked up in, each kept current by the
/// kernel's change notices (inotify), so that a name missing in every letter
/// case is known without reading the whole folder again.
///
/// Invariant: the names a watched folder's NameSet gives, once the notices
/// queued are read, are the folder's entries at that moment, so a lookup
/// stays exact. The watch on a folder is set before the folder is listed, and
/// the kernel queues the notice of a creation, removal or rename in the call
/// that makes it, before that call returns; every answer first reads every
/// notice queued, in order, into the listing. So an entry that another program
/// made, in any letter case, before the lookup began is either in the listing
/// or in a notice already read. A lost notice (the queue ran over), a folder
/// gone or replaced (known by its device and inode, checked at every answer)
/// drops the listing, and the folder is listed anew when next watched.
class FolderIndexes {
 public:
  /// The watches are set and their notices read through `calls`.
  explicit FolderIndexes(HostCalls& calls) : calls_(calls) {}
  ~FolderIndexes();
  FolderIndexes(const FolderIndexes&) = delete;
  FolderIndexes& operator=(const FolderIndexes&) = delete;

  /// The names in the folder `path`, kept current, when it is watched; nullptr
  /// otherwise, without a system call while no folder is watched at all.
  const NameSet* Known(const std::string& path);

  /// The names in the folder whose stat() was just taken as `info`, kept
  /// current; nullptr when it is not watched.
  const NameSet* Known(const struct stat& info);

  /// Starts watching the folder `path` (stat() as `info`) and lists it; its
  /// names, or nullptr when it cannot be watched (a file system whose folders
  /// can change without this host's kernel seeing it is never watched).
  const NameSet* Watch(const std::string& path, const struct stat& info);

 private:
  using Inode = std::pair<dev_t, ino_t>;
  struct Folder {
    int watch = -1;
    NameSet names;
  };

  const NameSet* WatchNew(const std::string& path, const Inode& inode);
  void Drop(int watch);
  void ReadNotices();

  HostCalls& calls_;
  int notices_ = -1;
  bool unavailable_ = false;
  std::map<Inode, Folder> folders_;
  std::map<int, Inode> watches_;
};

}  // namespace veldrank

#endif  // VELDRANK_PLATFORM_POSIX_FOLDER_INDEX_H_
