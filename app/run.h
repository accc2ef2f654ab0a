// The spine of every run: the configuration is read, the first argument picks
// the mode, and a batch run writes the enabled bulletins in their fixed order.
#ifndef VELDRANK_APP_RUN_H_
#define VELDRANK_APP_RUN_H_

#include <string>
#include <vector>

namespace veldrank {

struct RunContext;

/// Runs the program for the start path argv0 and the arguments after it.
/// Returns the exit code: 0, or the error number of a file error that stopped
/// the run (its "Runtime error" line is then on the screen).
int RunProgram(RunContext& run, const std::string& argv0, const std::vector<std::string>& args);

/// The batch run, from the cleared screen to the last line. Throws RuntimeError.
void RunBatch(RunContext& run);

}  // namespace veldrank

#endif  // VELDRANK_APP_RUN_H_
