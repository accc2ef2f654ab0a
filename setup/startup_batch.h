// The program's line in the game's start-up batch file: added at its end on a
// line of its own, or every line naming the program removed. The file keeps its
// own line ends and permission bits; only these two edits ever write it.
#ifndef VELDRANK_SETUP_STARTUP_BATCH_H_
#define VELDRANK_SETUP_STARTUP_BATCH_H_

namespace veldrank {

struct SetupContext;

/// Asks for the batch file's name in the game directory and appends the
/// program's line. Throws RunStop when reading or writing the file fails.
void InstallStartupLine(SetupContext& run);

/// Asks for the batch file's name in the game directory and removes every line
/// that names the program: the lines kept go into VELDRANK.$$$ beside it, which
/// once complete is moved over the batch file in one step, so there is never a
/// moment without one. Throws RunStop when a file operation fails; the batch
/// file is then as it was.
void RemoveStartupLine(SetupContext& run);

}  // namespace veldrank

#endif  // VELDRANK_SETUP_STARTUP_BATCH_H_
