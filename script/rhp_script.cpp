// Reading a script slot: the script file in the program's directory, named by
// the slot's text before its first semicolon, read under its lock file. Only an
// accepted script writes anything; a rejected one changes no file.
#include "script/rhp_script.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "context/batch_context.h"
#include "gamedata/lock.h"
#include "platform/file_system.h"
#include "platform/text_file.h"
#include "render/format.h"
#include "script/rhp_reader.h"
#include "script/script_bulletin.h"

namespace veldrank {

void RunRhpScript(BatchContext& run, int slot) {
  const Text255 path = run.homeDirectory + BeforeSemicolon(run.config[slot].path);
  const OpenedRead read = ReadUnderLock(run.fs, run.clock, path, kWholeFile);
  // A script that cannot be read after all counts as ended: it keeps no line.
  const std::vector<std::string> lines =
      read.error == 0 ? SplitTextLines(read.contents) : std::vector<std::string>();
  const RhpScriptSettings settings = ParseRhpScript(lines, static_cast<std::uint8_t>(slot));
  if (IsAccepted(settings)) WriteScriptBulletin(run, settings);
}

}  // namespace veldrank
