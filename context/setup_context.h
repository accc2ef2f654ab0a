// What the SETUP program works with: the host's services and keyboard, the
// configuration it edits in memory, and whether it changed anything. Setup
// never writes VELDRANK.CFG itself: the run driver does when `setupChanged` is set.
#ifndef VELDRANK_CONTEXT_SETUP_CONTEXT_H_
#define VELDRANK_CONTEXT_SETUP_CONTEXT_H_

#include <string>

#include "base/bounded_text.h"
#include "context/config_table.h"
#include "platform/process.h"

namespace veldrank {

class Clock;
class Console;
class FileSystem;
class Keyboard;

/// What this session's last Install or Un-install did to the start-up batch
/// file, which the closing screen reports.
enum class StartupFileEdit {
  kNone,
  /// The program's line added at the end of a shell script (or, on Windows, of
  /// any batch file).
  kAppended,
  /// The line added at the end of a DOS batch file, which a DOS emulator runs.
  kAppendedToDosBatchFile,
  /// Nothing changed: the script's last command is an exec, after which no line runs.
  kLeftAfterExec,
  /// The program's lines taken out.
  kRemoved,
};

struct SetupContext {
  SetupContext(FileSystem& f, Clock& c, Console& s, Keyboard& k, ConfigTable& table)
      : fs(f), clock(c), console(s), keyboard(k), config(table) {}

  FileSystem& fs;
  Clock& clock;
  Console& console;
  Keyboard& keyboard;
  ConfigTable& config;
  /// Set by every change to the table (and by a first run without VELDRANK.CFG).
  bool setupChanged = false;

  /// The program's own directory, ending in a separator, and VELDRANK.CFG in it.
  Text255 homeDirectory;
  Text255 configPath;
  /// The program's own file name as started, for its line in the start-up batch file.
  std::string programName;
  /// The game directory accepted in this session; empty until one is.
  Text255 gameDirectory;
  /// Whether the host runs DOS batch files itself (Windows): Install and the
  /// closing screen then take any batch file for one that can start the program.
  bool hostRunsDosBatchFiles = kHostRunsDosBatchFiles;
  StartupFileEdit lastStartupFileEdit = StartupFileEdit::kNone;
};

}  // namespace veldrank

#endif  // VELDRANK_CONTEXT_SETUP_CONTEXT_H_
