// Reading a script slot: the script file in the program's directory, named by
// the slot's text before its first semicolon, read under its lock file. Only an
// accepted script writes anything; a rejected one changes no file.
#include "script/rhp_script.h"

#include <cstddef>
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
namespace {

// Far more than any script; what follows is not read.
constexpr std::size_t kScriptReadLimit = 64 * 1024;

}  // namespace

void RunRhpScript(BatchContext& run, int slot) {
  const Text255 path = run.homeDirectory + BeforeSemicolon(run.config[slot].path);
  AcquireLock(run.fs, run.clock, path);
  int error = 0;
  std::vector<std::string> lines;
  std::unique_ptr<InputFile> file = run.fs.OpenForReading(path, &error);
  // A script that cannot be read after all counts as ended: it keeps no line.
  // Only a line that starts with "@" can be a keyword; no other line is kept.
  if (file != nullptr) {
    TextLineReader reader(*file, kScriptReadLimit, Text255::kMaxLength);
    std::string line;
    while (reader.Next(&line)) {
      if (!line.empty() && line[0] == '@') lines.push_back(line);
    }
    if (reader.error() != 0) lines.clear();
  }
  ReleaseLock(run.fs, path);
  file.reset();
  const RhpScriptSettings settings = ParseRhpScript(lines, static_cast<std::uint8_t>(slot));
  if (IsAccepted(settings)) WriteScriptBulletin(run, settings);
}

}  // namespace veldrank
