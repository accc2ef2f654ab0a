// The state of one run, shared by the run driver, the bulletins, the scripts and
// setup. One instance lives for the whole run; pieces get it passed in, so that
// each can be tested with its own files, clock and console.
#ifndef VELDRANK_APP_RUN_CONTEXT_H_
#define VELDRANK_APP_RUN_CONTEXT_H_

#include <cstdint>
#include <string>

#include "app/configuration.h"
#include "gamedata/player_table.h"
#include "render/bounded_text.h"

namespace veldrank {

class Clock;
class Console;
class FileSystem;
class Keyboard;

struct RunContext {
  RunContext(FileSystem& f, Clock& c, Console& s) : fs(f), clock(c), console(s) {}

  FileSystem& fs;
  Clock& clock;
  Console& console;
  /// Setup's keys and lines; a run that reads no key may leave it null.
  Keyboard* keyboard = nullptr;

  /// The program's own file name as started, for its line in the start-up batch file.
  std::string programName;
  /// The program's own directory, ending in a separator.
  Text255 homeDirectory;
  Text255 configPath;
  ConfigTable config;
  bool htmlEnabled = false;
  bool setupChanged = false;

  /// The configured game directory with its trailing separator, and the game's files in it.
  Text255 gameDirectory;
  Text255 thirdPartyPath;
  Text255 playerPath;
  Text255 bardPath;
  Text255 marriagePath;
  std::int16_t violetSpouse = -1;
  std::int16_t bardSpouse = -1;

  PlayerTable players;
  /// Lines written since the last pause code.
  std::uint8_t lineCounter = 0;
};

}  // namespace veldrank

#endif  // VELDRANK_APP_RUN_CONTEXT_H_
