#include "platform/posix/case_blind_paths.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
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
void Collapse(std::string* host) {
  // Most paths have no run. It is looked for in a loop without an early end,
  // over bytes, which the compiler does many bytes at a time.
  const auto* bytes = reinterpret_cast<const unsigned char*>(host->data());
  unsigned char run = 0;
  for (std::size_t i = 1; i < host->size(); ++i) {
    run |= static_cast<unsigned char>((bytes[i] == '/') & (bytes[i - 1] == '/'));
  }
  if (run == 0) return;
  const auto end =
      std::unique(host->begin(), host->end(), [](char a, char b) { return a == '/' && b == '/'; });
  host->erase(end, host->end());
}

// The last name of a DOS path text as its host form has it: the text after its
// last separator, without a drive.
std::string_view HostLastName(std::string_view path) {
  const std::string_view mapped = WithoutDrive(path);
  std::size_t start = mapped.size();
  while (start > 0 && mapped[start - 1] != '\\' && mapped[start - 1] != '/') --start;
  return mapped.substr(start);
}

// Whether two DOS path texts without their drives have one host form. Texts
// written alike, as the paths of one folder usually are, are compared whole.
bool SameHostForm(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  if (a == b) return true;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if ((a[i] == '\\' ? '/' : a[i]) != (b[i] == '\\' ? '/' : b[i])) return false;
  }
  return true;
}

}  // namespace

void CaseBlindPaths::AsGiven(std::string_view path, std::string* host) {
  DosPathToHost(path, host);
  Collapse(host);
}

std::string CaseBlindPaths::AsGiven(std::string_view path) {
  std::string host;
  AsGiven(path, &host);
  return host;
}

// Usually the whole path, or all but its last part, exists as given: for a
// path of two parts or more, one lstat of its text as given finds that out
// before the text is split, where testing every part one by one would cost one
// lstat each. When the caller knows the whole path to be missing as given,
// that lstat is left out: a link leading nowhere there is still found, by its
// own name, in the folder's entries.
std::string CaseBlindPaths::Resolve(std::string_view path, bool* found, bool missingAsGiven,
                                    std::optional<struct stat>* info) {
  std::optional<struct stat> taken;
  std::string resolved = AsGiven(path);
  const bool endsInSeparator = resolved.ends_with('/');
  if (endsInSeparator && resolved.size() > 1) resolved.pop_back();
  // No run of separators is left: one after the first byte stands between two parts.
  const bool inFolder = resolved.find('/', 1) != std::string::npos &&
                        ResolveInFolder(&resolved, found, missingAsGiven, &taken);
  if (!inFolder) resolved = ResolveEachPart(SplitDosPath(path), found, &taken);
  if (info != nullptr) *info = taken;
  if (endsInSeparator && !resolved.ends_with('/')) resolved += '/';
  return resolved;
}

// *whole, a path of two parts or more without a final separator, as given, or
// with its last part found in its folder as given; false when that folder
// could not be read (or the last part is "." or ".."), which leaves it to
// ResolveEachPart.
bool CaseBlindPaths::ResolveInFolder(std::string* whole, bool* found, bool missingAsGiven,
                                     std::optional<struct stat>* info) {
  *found = true;
  struct stat wholeInfo;
  if (!missingAsGiven && lstat(whole->c_str(), &wholeInfo) == 0) {
    *info = wholeInfo;
    return true;
  }
  const std::size_t slash = whole->rfind('/');
  const std::string_view last = std::string_view(*whole).substr(slash + 1);
  if (IsDotName(last)) return false;
  bool listed = false;
  if (std::optional<std::string> match = FindCaseBlind(whole->substr(0, slash), last, &listed)) {
    whole->resize(slash + 1);
    *whole += *match;
    return true;
  }
  if (!listed) return false;
  *found = false;
  return true;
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

bool CaseBlindPaths::AnyNamed(std::span<const std::string_view> paths) {
  if (paths.empty()) return false;
  std::string folder;
  const NewName first = SplitNewName(paths.front(), &folder);
  if (!first.named) return true;
  folder.resize(first.lastStart);
  // The names are views into the paths themselves: the first's folder part,
  // which every other must share in its host form, then one last name.
  const std::string_view firstLast = HostLastName(paths.front());
  const std::string_view firstMapped = WithoutDrive(paths.front());
  const std::string_view firstFolder = firstMapped.substr(0, firstMapped.size() - firstLast.size());
  // Held in the object itself for the few names a caller takes together.
  std::array<std::string_view, kInlineNames> fewNames;
  std::vector<std::string_view> manyNames;
  if (paths.size() > kInlineNames) manyNames.resize(paths.size());
  const std::span<std::string_view> names =
      paths.size() > kInlineNames ? std::span<std::string_view>(manyNames)
                                  : std::span<std::string_view>(fewNames).first(paths.size());
  names[0] = firstLast;
  for (std::size_t i = 1; i < paths.size(); ++i) {
    const std::string_view mapped = WithoutDrive(paths[i]);
    const std::string_view last = HostLastName(paths[i]);
    if (!SameHostForm(mapped.substr(0, mapped.size() - last.size()), firstFolder)) return true;
    if (last.empty() || IsDotName(last)) return true;
    names[i] = last;
  }
  // The folder as given, and else found case-blind.
  if (first.lastStart == 0) folder = ".";
  int error = 0;
  const bool any = AnyInFolder(folder, names, &error);
  if (error != ENOENT || first.lastStart == 0) return any;
  const std::string found = HostPath(folder);
  return found == folder || AnyInFolder(found, names, &error);
}

// One look at the folder at the host path `path` ("." for the current one):
// its listing when it is watched; else one read, which a large folder cuts
// short for the lookups that set its watch. A folder that cannot be read
// counts as holding a name (*error says why).
bool CaseBlindPaths::AnyInFolder(const std::string& path, std::span<const std::string_view> names,
                                 int* error) {
  if (const NameSet* known = indexes_.Known(path)) {
    return std::any_of(names.begin(), names.end(),
                       [known](std::string_view name) { return known->Find(name).has_value(); });
  }
  std::size_t entries = 0;
  bool found = false;
  // The lengths of the names and their last characters in lower case, as
  // bits: most entries have none of them, and the files beside the ones
  // looked for (a lock's "X", a temporary file's "$") none of the last.
  std::uint64_t lengths = 0;
  std::bitset<256> lastCharacters;
  for (const std::string_view name : names) {
    lengths |= name.size() < 64 ? std::uint64_t{1} << name.size() : std::uint64_t{1} << 63;
    if (!name.empty()) lastCharacters.set(static_cast<unsigned char>(AsciiLower(name.back())));
  }
  *error = ForEachEntry(
      path,
      [&](std::string_view entry) {
        const std::size_t length = entry.size() < 64 ? entry.size() : 63;
        if ((lengths >> length & 1) != 0 &&
            lastCharacters.test(static_cast<unsigned char>(AsciiLower(entry.back())))) {
          found = std::any_of(names.begin(), names.end(), [entry](std::string_view name) {
            return entry.size() == name.size() && EqualIgnoringAsciiCase(entry, name);
          });
        }
        return !found && ++entries <= kWatchedFolderEntries;
      },
      kFirstLookBytes);
  if (*error != 0 || found) return true;
  if (entries <= kWatchedFolderEntries) return false;
  return std::any_of(names.begin(), names.end(), [&](std::string_view name) {
    bool listed = false;
    return FindCaseBlind(path, name, &listed).has_value() || !listed;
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

CaseBlindPaths::NewName CaseBlindPaths::SplitNewName(std::string_view path, std::string* asGiven) {
  AsGiven(path, asGiven);
  NewName name;
  const std::size_t slash = asGiven->rfind('/');
  name.lastStart = slash == std::string::npos ? 0 : slash + 1;
  const std::string_view last = std::string_view(*asGiven).substr(name.lastStart);
  name.named = !last.empty() && !IsDotName(last);
  return name;
}

}  // namespace veldrank
