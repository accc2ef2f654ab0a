// The files this program makes, and how a file being written is told from one
// that a stopped run left. A file is made exclusively, never through a link,
// and entered in the cleanup list of the ending signals in the same step. A
// temporary file being written is also claimed: an exclusive advisory lock
// (flock) on its open file, which a second descriptor keeps until the file's
// object is let go. A file that can be locked is no one's: RemoveLeftover
// removes it under that lock, and only while its name still leads to it, so
// that two programs never both take one file for a leftover. Where a file
// system has no such locks, a file changed within kLeftoverAge counts as
// claimed.
#ifndef VELDRANK_PLATFORM_POSIX_CLAIMED_FILES_H_
#define VELDRANK_PLATFORM_POSIX_CLAIMED_FILES_H_

#include <sys/stat.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/posix/case_blind_paths.h"
#include "platform/posix/host_calls.h"

namespace veldrank {

/// A file just made.
struct MadeFile {
  /// Open for writing.
  int fd = -1;
  /// The second descriptor that keeps the claim; -1 when not claimed.
  int claim = -1;
  /// Its fstat, when one was taken.
  std::optional<struct stat> info;
};

/// Makes a new file at `path` (its last name as given, its folders found
/// case-blind) exclusively, never through a link, with the permission bits
/// `mode` less the umask, and enters it in the cleanup list in the same step.
/// With `claimed` it is also claimed; a program that took it for a leftover in
/// the moment between its creation and its claim has it, and it is made anew.
/// *host gets its host path. Returns 0 or the error number.
int MakeFile(CaseBlindPaths& names, std::string_view path, mode_t mode, bool claimed,
             std::string* host, MadeFile* made);

/// Removes the file at the host path `host` (whose lstat is `named`) unless a
/// program claims it: 0 when removed, EBUSY when claimed, or the error number.
/// A link, FIFO, device or socket is nothing being written, and is removed
/// without being opened.
int RemoveUnclaimed(HostCalls& calls, const std::string& host, const struct stat& named);

/// Removes a host path and drops it from the cleanup list, one step for an
/// ending signal. Returns 0 or the error number.
int RemoveMadeFile(const std::string& host);

}  // namespace veldrank

#endif  // VELDRANK_PLATFORM_POSIX_CLAIMED_FILES_H_
