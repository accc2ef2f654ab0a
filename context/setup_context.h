// What the SETUP program works with: the host's services and keyboard, the
// configuration it edits in memory, and whether it changed anything. Setup
// never writes VELDRANK.CFG itself: the run driver does when `setupChanged` is set.
#ifndef VELDRANK_CONTEXT_SETUP_CONTEXT_H_
#define VELDRANK_CONTEXT_SETUP_CONTEXT_H_

#include <string>

#include "base/bounded_text.h"
#include "context/config_table.h"

namespace veldrank {

class Clock;
class Console;
class FileSystem;
class Keyboard;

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
};

}  // namespace veldrank

#endif  // VELDRANK_CONTEXT_SETUP_CONTEXT_H_
