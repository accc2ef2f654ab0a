// What runs the game's start-up batch file, as far as its name and lines tell:
// DOS (inside an emulator, on a POSIX system) or a shell, and whether a line
// added at the end of a shell script would ever run.
#ifndef VELDRANK_SETUP_STARTUP_BATCH_KIND_H_
#define VELDRANK_SETUP_STARTUP_BATCH_KIND_H_

#include <string_view>

namespace veldrank {

/// Whether the file is a DOS batch file: its name ends in .BAT (in any letter
/// case), or its first line ends in CR LF and is no "#!" line.
bool IsDosBatchFile(std::string_view name, std::string_view contents);

/// Whether the shell script's last command is an `exec` that replaces the
/// shell with a program, so that nothing after it runs. The last command is
/// that of the last line holding one (lines ended by a backslash continue on
/// the next), after its last `;`, `&&` or `||`; an `exec` in a pipeline or in
/// the background, or one that only redirects the shell's files
/// (`exec >log 2>&1`), lets the script go on.
bool LastCommandIsExec(std::string_view script);

}  // namespace veldrank

#endif  // VELDRANK_SETUP_STARTUP_BATCH_KIND_H_
