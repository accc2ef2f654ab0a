#include "app/configuration.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gamedata/lock.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "platform/text_file.h"
#include "render/format.h"

namespace veldrank {
namespace {

// Generous for 42 lines, of which only the first 100 characters count.
constexpr std::size_t kReadLimit = 64 * 1024;
constexpr std::size_t kLineLimit = 255;
constexpr std::size_t kLines = 2 * kConfigSlotCount;

}  // namespace

void ReadConfiguration(FileSystem& fs, Clock& clock, std::string_view path, ConfigTable* table) {
  std::vector<std::string> lines;
  auto readSlotLines = [&lines](TextLineReader& reader) {
    std::string line;
    while (lines.size() < kLines && reader.Next(&line)) lines.push_back(line);
  };
  const int error = ReadLinesUnderLock(fs, clock, path, kReadLimit, kLineLimit, readSlotLines);
  CheckFileOperation(error, "reading", fs, path);

  std::size_t next = 0;
  auto nextLine = [&]() -> std::string_view {
    return next < lines.size() ? std::string_view(lines[next++]) : std::string_view();
  };
  for (ConfigSlot& slot : table->slots) {
    slot.enabled = !(UpperCase(ConfigPath(nextLine())) == "FALSE");
    const std::string_view pathLine = nextLine();
    slot.path = pathLine;
    // Kept whole, so that the slot is known to be cut and is written back whole.
    if (pathLine.size() > ConfigPath::kMaxLength) slot.longPathLine = pathLine;
  }
}

void WriteConfiguration(FileSystem& fs, Clock& clock, std::string_view path,
                        const ConfigTable& table) {
  std::string contents;
  for (const ConfigSlot& slot : table.slots) {
    contents += slot.enabled ? "TRUE" : "FALSE";
    contents += kDosLineEnd;
    // A path line too long for its slot goes back as it came: cut, it would
    // name another file.
    contents += slot.PathCut() ? slot.longPathLine.view() : slot.path.view();
    contents += kDosLineEnd;
  }
  // Replaced whole under its lock, and on the disk before it replaces the old
  // file: a failure or a crash leaves the settings as they were.
  // A stop leaves the old file as it was, and no lock to make the next run wait.
  HeldLock lock(fs, clock, path);
  int error = 0;
  std::unique_ptr<OutputFile> file = fs.Replace(path, ReplaceOptions{.durable = true}, &error);
  CheckFileOperation(error, "creating", fs, path);
  CheckFileOperation(file->Write(contents), "writing", fs, path);
  CheckFileOperation(file->Close(), "closing", fs, path);
  lock.Release();
}

}  // namespace veldrank
