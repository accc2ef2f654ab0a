// Tests only: outside programs that some tests drive (a browser, an HTML
// checker), found as a shell finds them and run as child processes with a
// time limit. POSIX only.
#ifndef VELDRANK_TESTING_CHILD_PROCESS_H_
#define VELDRANK_TESTING_CHILD_PROCESS_H_

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace veldrank::testing {

/// The program as the shell would find it: a name with a slash as it stands,
/// any other name looked up on PATH. Empty when there is no such program.
std::optional<std::string> FindProgram(const std::string& name);

/// Whether the environment variable CI is set to anything but "" or "false":
/// a test whose outside program is missing fails there instead of skipping.
bool RunningInCi();

struct ChildRun {
  bool finished = false;
  /// The exit code; -1 when the child ended by a signal or was stopped.
  int exitCode = -1;
  /// What the child wrote to standard output (and standard error, when kept).
  std::string output;
};

/// Runs args[0] with `args`, standard input from /dev/null, standard output
/// (and standard error when `keepErrors`, else it goes to /dev/null) into
/// `outputPath`, in a process group of its own that is stopped whole after
/// `timeout` (and at its end, for helpers that outlive it).
ChildRun RunChild(const std::vector<std::string>& args, const std::string& outputPath,
                  std::chrono::seconds timeout, bool keepErrors);

}  // namespace veldrank::testing

#endif  // VELDRANK_TESTING_CHILD_PROCESS_H_
