// Reading a script slot: the script file in the program's directory, named by
// the slot's text before its first semicolon, read under its lock file. Only an
// accepted script writes anything; a rejected one changes no file.
#include "script/rhp_script.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "context/batch_context.h"
#include "gamedata/lock.h"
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
  // Only a line that starts with "@" can be a keyword; no other line is kept.
  std::vector<std::string> lines;
  auto keepKeywordLines = [&lines](TextLineReader& reader) {
    std::string line;
    while (reader.Next(&line)) {
      if (!line.empty() && line[0] == '@') lines.push_back(line);
    }
  };
  const int error = ReadLinesUnderLock(run.fs, run.clock, path, kScriptReadLimit,
                                       Text255::kMaxLength, keepKeywordLines);
  // A script that cannot be read after all counts as ended: it keeps no line.
  if (error != 0) lines.clear();
  const RhpScriptSettings settings = ParseRhpScript(lines, static_cast<std::uint8_t>(slot));
  if (IsAccepted(settings)) WriteScriptBulletin(run, settings);
}

}  // namespace veldrank
