// The program's line in the game's start-up batch file: added at its end on a
// line of its own, or every line naming the program removed. The file keeps its
// own line ends, owner, group and permission bits, and is replaced whole; only
// these two edits ever write it, and never one of the game's own files.
#ifndef VELDRANK_SETUP_STARTUP_BATCH_H_
#define VELDRANK_SETUP_STARTUP_BATCH_H_

namespace veldrank {

struct SetupContext;

/// Asks for the batch file's name in the game directory and appends the
/// program's line. A name of the game's own files, or a file holding a NUL
/// byte, is refused on the screen. Throws RunStop when reading or writing
/// the file fails, or when it has grown past its limit since its check (EFBIG);
/// the batch file is then as it was.
void InstallStartupLine(SetupContext& run);

/// Asks for the batch file's name in the game directory and removes every line
/// that names the program, through VELDRANK.$$$ beside it; refuses as the
/// install does. Throws RunStop when a file operation fails; the batch file
/// and its folder are then as they were.
void RemoveStartupLine(SetupContext& run);

}  // namespace veldrank

#endif  // VELDRANK_SETUP_STARTUP_BATCH_H_
