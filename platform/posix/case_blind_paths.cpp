#include "platform/posix/case_blind_paths.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/text.h"
#include "platform/dos_path.h"

namespace veldrank {

SplitPath SplitDosPath(std::string_view path) {
  SplitPath split;
  split.mapped = DosPathToHost(path);
  const std::string_view mapped = split.mapped;
  split.root = mapped.starts_with('/') ? "/" : "";
  split.endsInSeparator = mapped.ends_with('/');
  split.parts.reserve(static_cast<std::size_t>(std::count(mapped.begin(), mapped.end(), '/')) + 1);
  for (std::size_t start = 0; start <= mapped.size();) {
    std::size_t end = mapped.find('/', start);
    if (end == std::string_view::npos) end = mapped.size();
    if (end > start) split.parts.push_back(mapped.substr(start, end - start));
    start = end + 1;
  }
  return split;
}

std::string JoinPath(const std::string& base, std::string_view part) {
  std::string joined;
  joined.reserve(base.size() + 1 + part.size());
  joined = base;
  if (!joined.empty() && joined.back() != '/') joined += '/';
  joined += part;
  return joined;
}

namespace {

// The parts joined onto the root, and the final separator kept.
std::string Joined(const SplitPath& split, std::string joined) {
  if (split.endsInSeparator && (joined.empty() || joined.back() != '/')) joined += '/';
  return joined;
}

bool IsDotName(std::string_view part) { return part == "." || part == ".."; }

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
  const std::size_t chunk = limit < kLargestEntryChunk / kUsualEntryBytes
                                ? (limit + 1) * kUsualEntryBytes
                                : kLargestEntryChunk;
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

// The parts of a mapped text joined onto its root with one separator each,
// the final one kept: each run of separators made one.
std::string Collapsed(std::string host) {
  if (host.find("//") == std::string::npos) return host;  // as most paths are
  const auto end =
      std::unique(host.begin(), host.end(), [](char a, char b) { return a == '/' && b == '/'; });
  host.erase(end, host.end());
  return host;
}

}  // namespace

std::string CaseBlindPaths::AsGiven(std::string_view path) {
  return Collapsed(DosPathToHost(path));
}

std::string CaseBlindPaths::Resolve(std::string_view path, bool* found, bool missingAsGiven,
                                    std::optional<struct stat>* info) {
  const SplitPath split = SplitDosPath(path);
  std::optional<struct stat> taken;
  std::string resolved = ResolveParts(split, found, missingAsGiven, &taken);
  if (info != nullptr) *info = taken;
  return Joined(split, std::move(resolved));
}

// Usually the whole path, or all but its last part, exists as given: one lstat
// finds that out, where testing every part one by one would cost one lstat
// each. When the caller knows the whole path to be missing as given, that
// lstat is left out: a link leading nowhere there is still found, by its own
// name, in the folder's entries.
std::string CaseBlindPaths::ResolveParts(const SplitPath& split, bool* found, bool missingAsGiven,
                                         std::optional<struct stat>* info) {
  *found = true;
  if (split.parts.size() >= 2) {
    if (std::optional<std::string> resolved = ResolveInFolder(split, found, missingAsGiven, info)) {
      return *resolved;
    }
  }
  return ResolveEachPart(split, found, info);
}

// The whole path as given, or its last part found in its folder as given;
// nothing when that folder could not be read (or the last part is "." or
// ".."), which leaves it to ResolveEachPart.
std::optional<std::string> CaseBlindPaths::ResolveInFolder(const SplitPath& split, bool* found,
                                                           bool missingAsGiven,
                                                           std::optional<struct stat>* info) {
  const std::vector<std::string_view>& parts = split.parts;
  std::string parent = split.root;
  parent.reserve(split.mapped.size());
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    if (i > 0) parent += '/';
    parent += parts[i];
  }
  std::string whole = JoinPath(parent, parts.back());
  struct stat wholeInfo;
  if (!missingAsGiven && lstat(whole.c_str(), &wholeInfo) == 0) {
    *info = wholeInfo;
    return whole;
  }
  if (IsDotName(parts.back())) return std::nullopt;
  bool listed = false;
  if (std::optional<std::string> match = FindCaseBlind(parent, parts.back(), &listed)) {
    return JoinPath(parent, *match);
  }
  if (!listed) return std::nullopt;
  *found = false;
  return whole;
}

// Part by part, each tested as given and else looked up in its folder; once
// one is not found at all, the rest are kept as given.
std::string CaseBlindPaths::ResolveEachPart(const SplitPath& split, bool* found,
                                            std::optional<struct stat>* info) {
  std::string resolved = split.root;
  bool lookingUp = true;
  for (const std::string_view part : split.parts) {
    std::string candidate = JoinPath(resolved, part);
    info->reset();
    if (lookingUp && !IsDotName(part)) {
      struct stat partInfo;
      if (lstat(candidate.c_str(), &partInfo) == 0) {
        *info = partInfo;
      } else {
        bool listed = false;
        if (std::optional<std::string> match = FindCaseBlind(resolved, part, &listed)) {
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

// A folder found large is watched from then on, and read once more for that,
// after the watch is set; one that cannot be watched is read whole.
std::optional<std::string> CaseBlindPaths::FindCaseBlind(const std::string& directory,
                                                         std::string_view name, bool* listed) {
  const std::string path = directory.empty() ? "." : directory;
  if (const NameSet* names = indexes_.Known(path)) {
    *listed = true;
    return names->Find(name);
  }
  bool cut = false;
  std::optional<std::string> match = ScanCaseBlind(path, name, kWatchedFolderEntries, listed, &cut);
  if (!cut) return match;
  struct stat info;
  if (stat(path.c_str(), &info) == 0) {
    if (const NameSet* names = indexes_.Watch(path, info)) {
      *listed = true;
      return names->Find(name);
    }
  }
  return ScanCaseBlind(path, name, static_cast<std::size_t>(-1), listed, &cut);
}

// Bytes asked for in the first look at a folder: about kWatchedFolderEntries
// entries of a usual name, so that a large folder costs little more than them.
constexpr std::size_t kFirstLookBytes = (CaseBlindPaths::kWatchedFolderEntries + 1) * 48;

bool CaseBlindPaths::AnyNamed(const std::vector<std::string>& paths) {
  if (paths.empty()) return false;
  const NewName first = SplitNewName(paths.front());
  if (!first.named) return true;
  std::vector<std::string> names;
  names.reserve(paths.size());
  names.emplace_back(first.Last());
  // The others by their text alone: the first's folder, then one last name.
  for (std::size_t i = 1; i < paths.size(); ++i) {
    const std::string mapped = DosPathToHost(paths[i]);
    if (!mapped.starts_with(first.folder)) return true;
    const std::string_view last = std::string_view(mapped).substr(first.folder.size());
    if (last.empty() || last.find('/') != std::string_view::npos || IsDotName(last)) return true;
    names.emplace_back(last);
  }
  // The folder as given, and else found case-blind.
  int error = 0;
  const std::string folderAsGiven(first.FolderAsGiven());
  const bool any = AnyInFolder(folderAsGiven, names, &error);
  if (error != ENOENT || first.folder.empty()) return any;
  const std::string found = HostPath(first.folder);
  return found == folderAsGiven || AnyInFolder(found, names, &error);
}

// One look at a folder: its listing when it is watched; else one read, which a
// large folder cuts short for the lookups that set its watch. A folder that
// cannot be read counts as holding a name (*error says why).
bool CaseBlindPaths::AnyInFolder(const std::string& folder, const std::vector<std::string>& names,
                                 int* error) {
  const std::string path = folder.empty() ? "." : folder;
  if (const NameSet* known = indexes_.Known(path)) {
    return std::any_of(names.begin(), names.end(),
                       [known](const std::string& name) { return known->Find(name).has_value(); });
  }
  std::size_t entries = 0;
  bool found = false;
  // The lengths of the names, as bits: most entries have none of them.
  std::uint64_t lengths = 0;
  for (const std::string& name : names) {
    lengths |= name.size() < 64 ? std::uint64_t{1} << name.size() : std::uint64_t{1} << 63;
  }
  *error = ForEachEntry(
      path,
      [&](std::string_view entry) {
        const std::size_t length = entry.size() < 64 ? entry.size() : 63;
        if ((lengths >> length & 1) != 0) {
          found = std::any_of(names.begin(), names.end(), [entry](const std::string& name) {
            return entry.size() == name.size() && EqualIgnoringAsciiCase(entry, name);
          });
        }
        return !found && ++entries <= kWatchedFolderEntries;
      },
      kFirstLookBytes);
  if (*error != 0 || found) return true;
  if (entries <= kWatchedFolderEntries) return false;
  return std::any_of(names.begin(), names.end(), [&](const std::string& name) {
    bool listed = false;
    return FindCaseBlind(folder, name, &listed).has_value() || !listed;
  });
}

int CaseBlindPaths::ListNames(const std::string& folder, std::vector<std::string>* names) {
  const std::string path = folder.empty() ? "." : folder;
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

CaseBlindPaths::NewName CaseBlindPaths::SplitNewName(std::string_view path) {
  NewName name;
  std::string mapped = DosPathToHost(path);
  name.asGiven = Collapsed(mapped);
  // The last name has no separator, so it ends the text as given as it ends
  // the text mapped.
  const std::size_t slash = name.asGiven.rfind('/');
  name.lastStart = slash == std::string::npos ? 0 : slash + 1;
  const std::string_view last = name.Last();
  name.named = !last.empty() && !IsDotName(last);
  mapped.resize(mapped.size() - last.size());
  name.folder = std::move(mapped);
  return name;
}

}  // namespace veldrank
