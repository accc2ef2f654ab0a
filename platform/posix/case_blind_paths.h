// DOS path texts mapped to host paths, as DOS names were found: without regard
// to letter case. A path is split into its parts once (SplitDosPath); every
// part that does not exist in the letter case given is looked up case-blind in
// its folder (an exact match wins; of several case-blind matches the first in
// byte order).
#ifndef VELDRANK_PLATFORM_POSIX_CASE_BLIND_PATHS_H_
#define VELDRANK_PLATFORM_POSIX_CASE_BLIND_PATHS_H_

#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/posix/folder_index.h"
#include "platform/posix/host_calls.h"

namespace veldrank {

/// A DOS path text in host form, split at its separators.
struct SplitPath {
  /// The host form of the text (platform/dos_path.h); `parts` point into it.
  std::string mapped;
  /// "/" for an absolute path, "" for a relative one.
  std::string root;
  /// The parts between separators; empty ones ("a//b") left out.
  std::vector<std::string_view> parts;
  /// The text ends in a separator: it names a folder.
  bool endsInSeparator = false;
};

/// The one split of a DOS path text. Touches no disk.
SplitPath SplitDosPath(std::string_view path);

/// `base` and one more part, with one "/" between them.
std::string JoinPath(const std::string& base, std::string_view part);

/// The lookups of one file system. A small folder (up to kWatchedFolderEntries)
/// is read at every lookup; a larger one is watched from its first lookup on
/// and answered from its listing (FolderIndexes, whose invariant keeps that
/// exact), so a name made in any letter case before a lookup began is seen by
/// it. Small folders are not watched because the kernel makes a program that
/// ends with watches set wait for their release, often 10 ms or more.
class CaseBlindPaths {
 public:
  static constexpr std::size_t kWatchedFolderEntries = 256;

  /// The system calls that a test may choose the outcome of go through `calls`.
  explicit CaseBlindPaths(HostCalls& calls) : calls_(calls), indexes_(calls) {}

  HostCalls& calls() const { return calls_; }

  /// The host path that names what `path` names when every part of it exists
  /// in the letter case given: the text mapped, without empty parts.
  static std::string AsGiven(std::string_view path);
  /// AsGiven into *host, whose room is reused.
  static void AsGiven(std::string_view path, std::string* host);

  /// The host path, each part that does not exist as given replaced by its
  /// case-blind match; a part not found, and every one after it, kept as
  /// given. *found: whether the last part was found (when not, the path names
  /// nothing). `missingAsGiven`: the caller has just found that the path as
  /// given names nothing. *info, when given, gets the lstat of the path found
  /// when the lookup took one on the way.
  std::string Resolve(std::string_view path, bool* found, bool missingAsGiven = false,
                      std::optional<struct stat>* info = nullptr);

  /// Calls `attempt` (a host path to 0 or an error number) with the path of an
  /// existing file as given and, when that fails with ENOENT, once more with
  /// the path found case-blind, unless that is the same or names nothing.
  /// *host: the path of the last attempt. Returns the last attempt's result.
  template <typename Attempt>
  int AtExistingName(std::string_view path, std::string* host, Attempt attempt) {
    AsGiven(path, host);
    const int error = attempt(*host);
    if (error != ENOENT) return error;
    bool found = false;
    std::string resolved = Resolve(path, &found, /*missingAsGiven=*/true);
    if (!found || resolved == *host) return error;
    *host = std::move(resolved);
    return attempt(*host);
  }

  /// As AtExistingName, for a file to be made (or one made by this program):
  /// the last name is taken exactly as given, only its folders are found
  /// case-blind. Returns EISDIR, with no attempt, for a folder's path.
  template <typename Attempt>
  int AtNewName(std::string_view path, std::string* host, Attempt attempt) {
    const NewName name = SplitNewName(path, host);
    if (!name.named) return EISDIR;
    const int error = attempt(*host);
    if (error != ENOENT || name.lastStart == 0) return error;
    const std::string_view asGiven = *host;
    const std::string found = HostPath(asGiven.substr(0, name.lastStart));
    if (found == asGiven.substr(0, name.lastStart)) return error;
    *host = JoinPath(found, asGiven.substr(name.lastStart));
    return attempt(*host);
  }

  /// Resolve, for the path alone.
  std::string HostPath(std::string_view path) {
    bool found = false;
    return Resolve(path, &found);
  }

  /// Whether any of `paths`, names in one folder, names something there in
  /// any letter case, in one look at the folder: its listing when it is
  /// watched, else one read of it (a folder found large is watched from then
  /// on, as a lookup would). Paths in different folders are looked up one by
  /// one. A folder that cannot be read counts as holding them, so that the
  /// caller tests each on its own.
  bool AnyNamed(std::span<const std::string_view> paths);

  /// The names in the folder at the host path `folder`: from its listing when
  /// it is watched, read otherwise. Returns 0 or the error number.
  int ListNames(const std::string& folder, std::vector<std::string>* names);

 private:
  // Where AsGiven of a path splits before its last name: its folder's part
  // (empty or ending in "/") ends at lastStart.
  struct NewName {
    std::size_t lastStart = 0;
    bool named = false;  // false for a folder's path: no last name, ".", ".."
  };
  // Writes AsGiven of the path into *asGiven, and tells where it splits.
  static NewName SplitNewName(std::string_view path, std::string* asGiven);
  std::optional<std::string> FindCaseBlind(const std::string& directory, std::string_view name,
                                           bool* listed);
  // The names that AnyNamed holds in itself; more take the heap.
  static constexpr std::size_t kInlineNames = 8;
  bool AnyInFolder(const std::string& path, std::span<const std::string_view> names, int* error);
  bool ResolveInFolder(std::string* whole, bool* found, bool missingAsGiven,
                       std::optional<struct stat>* info);
  std::string ResolveEachPart(const SplitPath& split, bool* found,
                              std::optional<struct stat>* info);

  HostCalls& calls_;
  FolderIndexes indexes_;
};

}  // namespace veldrank

#endif  // VELDRANK_PLATFORM_POSIX_CASE_BLIND_PATHS_H_
