// The spine of every run: the configuration is read, the first argument picks
// the mode, and a batch run writes the enabled bulletins in their fixed order.
#ifndef VELDRANK_APP_RUN_H_
#define VELDRANK_APP_RUN_H_

#include <string>
#include <vector>

namespace veldrank {

class Clock;
class Console;
class FileSystem;
class Keyboard;
struct BatchContext;

/// What the program runs with: the host's services, and where it was started
/// from, as the entry worked it out from its start path.
struct ProgramEnvironment {
  FileSystem& fs;
  Clock& clock;
  Console& console;
  /// Setup's keys and lines; a caller that runs no setup may leave it null.
  Keyboard* keyboard = nullptr;
  /// The program's own directory, ending in a separator.
  std::string homeDirectory;
  /// The program's own file name as started, for its line in the start-up batch file.
  std::string programName;
};

/// Runs the program for the arguments after its start path. Returns the exit
/// code: 0, or the error number of a file error that stopped the run (its
/// "Runtime error" line is then on the screen).
int RunProgram(const ProgramEnvironment& program, const std::vector<std::string>& args);

/// The batch run, from the cleared screen to the last line, with the
/// configuration read from `configPath` (when it was there) and the home
/// directory set in `run`. Throws RunStop.
void RunBatch(BatchContext& run, const std::string& configPath);

}  // namespace veldrank

#endif  // VELDRANK_APP_RUN_H_
