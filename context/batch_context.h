// What a batch run's bulletins and scripts work with: the host's services, the
// configuration (read-only: a batch run never changes it), the game's files,
// the spouse numbers and the one shared player table. One instance lives for
// the whole batch run; each bulletin is handed it by the run driver.
#ifndef VELDRANK_CONTEXT_BATCH_CONTEXT_H_
#define VELDRANK_CONTEXT_BATCH_CONTEXT_H_

#include <cstdint>
#include <string_view>

#include "base/bounded_text.h"
#include "context/config_table.h"
#include "gamedata/player_table.h"

namespace veldrank {

class Clock;
class Console;
class FileSystem;

struct BatchContext {
  BatchContext(FileSystem& f, Clock& c, Console& s, const ConfigTable& table)
      : fs(f), clock(c), console(s), config(table) {}

  /// Sets the game directory (a separator added where none ends it) and the
  /// paths of the game's files in it.
  void UseGameDirectory(std::string_view directory);

  FileSystem& fs;
  Clock& clock;
  Console& console;
  const ConfigTable& config;
  /// kHtmlSlot's flag: an HTML page beside every bulletin.
  bool htmlEnabled = false;
  /// With htmlEnabled: slot 20's path is kColourPagesText, so the pages are in colour.
  bool colourPages = false;
  /// The program's own directory, ending in a separator: the scripts lie there.
  Text255 homeDirectory;

  /// The configured game directory with its trailing separator, and the game's files in it.
  Text255 gameDirectory;
  Text255 thirdPartyPath;
  Text255 playerPath;
  Text255 bardPath;
  Text255 marriagePath;
  /// The record numbers of the players married to Violet and to Tavelin; -1 for none.
  std::int16_t violetSpouse = -1;
  std::int16_t bardSpouse = -1;

  /// PLAYER.DAT as read, reordered in place by the rankings and the scripts.
  PlayerTable players;
};

}  // namespace veldrank

#endif  // VELDRANK_CONTEXT_BATCH_CONTEXT_H_
