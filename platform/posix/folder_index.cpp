#include "platform/posix/folder_index.h"

#include <sys/inotify.h>
#include <sys/vfs.h>

#include <climits>

#include "base/text.h"

namespace veldrank {

void NameSet::Insert(std::string_view name) {
  if (!FindExact(name, HashOf(name))) Add(name);
}

void NameSet::Erase(std::string_view name) {
  if (Entry* entry = FindExact(name, HashOf(name))) {
    entry->live = false;
    --live_;
  }
}

std::optional<std::string> NameSet::Find(std::string_view name) const {
  std::optional<std::string_view> best;
  ForEachMatch(name, HashOf(name), [&](std::size_t index) {
    const std::string_view found = NameOf(entries_[index]);
    // string_view compares as unsigned bytes, which is the byte order wanted.
    if (found == name || !best || (*best != name && found < *best)) best = found;
  });
  if (!best) return std::nullopt;
  return std::string(*best);
}

std::vector<std::string> NameSet::All() const {
  std::vector<std::string> names;
  names.reserve(live_);
  for (const Entry& entry : entries_) {
    if (entry.live) names.emplace_back(NameOf(entry));
  }
  return names;
}

std::uint64_t NameSet::HashOf(std::string_view name) {
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a, of the lower-cased name
  for (const char c : name) {
    hash = (hash ^ static_cast<unsigned char>(AsciiLower(c))) * 1099511628211ull;
  }
  return hash;
}

template <typename Each>
void NameSet::ForEachMatch(std::string_view name, std::uint64_t hash, Each each) const {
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

NameSet::Entry* NameSet::FindExact(std::string_view name, std::uint64_t hash) {
  Entry* exact = nullptr;
  ForEachMatch(name, hash, [&](std::size_t index) {
    if (NameOf(entries_[index]) == name) exact = &entries_[index];
  });
  return exact;
}

void NameSet::Add(std::string_view name) {
  // Over seven slots in ten taken: rebuilt, kept entries only, at twice the
  // live count.
  if ((entries_.size() + 1) * 10 > slots_.size() * 7) Rebuild(2 * (live_ + 1));
  const std::uint64_t hash = HashOf(name);
  entries_.push_back(Entry{hash, static_cast<std::uint32_t>(bytes_.size()),
                           static_cast<std::uint32_t>(name.size()), true});
  bytes_.append(name);
  ++live_;
  Place(entries_.size() - 1);
}

void NameSet::Place(std::size_t index) {
  const std::size_t mask = slots_.size() - 1;
  std::size_t at = entries_[index].hash & mask;
  while (slots_[at] != 0) at = (at + 1) & mask;
  slots_[at] = static_cast<std::uint32_t>(index + 1);
}

void NameSet::Rebuild(std::size_t wanted) {
  std::size_t size = 16;
  while (size * 7 < wanted * 10) size *= 2;
  std::vector<Entry> kept;
  kept.reserve(live_ + 1);
  std::string bytes;
  for (const Entry& entry : entries_) {
    if (!entry.live) continue;
    kept.push_back(Entry{entry.hash, static_cast<std::uint32_t>(bytes.size()), entry.length, true});
    bytes.append(NameOf(entry));
  }
  entries_ = std::move(kept);
  bytes_ = std::move(bytes);
  slots_.assign(size, 0);
  for (std::size_t i = 0; i < entries_.size(); ++i) Place(i);
}

bool FolderChangesUnseen(const std::string& directory) {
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

namespace {

constexpr std::uint32_t kNotices = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                   IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

}  // namespace

// The watches are removed before the descriptor is closed: closing it with
// watches still set makes the kernel wait for their release there and then
// (milliseconds, at the end of every run), while removing them first lets
// that happen in the background.
FolderIndexes::~FolderIndexes() {
  if (notices_ < 0) return;
  for (const auto& [watch, inode] : watches_) inotify_rm_watch(notices_, watch);
  CloseDescriptor(notices_);
}

const NameSet* FolderIndexes::Known(const std::string& path) {
  if (notices_ < 0) return nullptr;
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return nullptr;
  return Known(info);
}

const NameSet* FolderIndexes::Known(const struct stat& info) {
  if (notices_ < 0 || !S_ISDIR(info.st_mode)) return nullptr;
  ReadNotices();
  const auto found = folders_.find(Inode{info.st_dev, info.st_ino});
  return found != folders_.end() ? &found->second.names : nullptr;
}

const NameSet* FolderIndexes::Watch(const std::string& path, const struct stat& info) {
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

const NameSet* FolderIndexes::WatchNew(const std::string& path, const Inode& inode) {
  if (calls_.ChangesUnseen(path)) return nullptr;
  const int watch = calls_.AddWatch(notices_, path, kNotices);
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
      calls_.AddWatch(notices_, path, kNotices) != watch) {
    folders_.erase(inode);
    return nullptr;
  }
  watches_[watch] = inode;
  return &folder.names;
}

void FolderIndexes::Drop(int watch) {
  const auto found = watches_.find(watch);
  if (found == watches_.end()) return;
  folders_.erase(found->second);
  watches_.erase(found);
}

// A read returns every notice queued that fits: one that leaves room for the
// largest notice has emptied the queue, and no second read is needed.
void FolderIndexes::ReadNotices() {
  alignas(inotify_event) char buffer[16 * 1024];
  constexpr ssize_t kRoomForAnyNotice = sizeof(inotify_event) + NAME_MAX + 1;
  for (;;) {
    const ssize_t got = calls_.ReadNotices(notices_, buffer, sizeof buffer);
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

}  // namespace veldrank
