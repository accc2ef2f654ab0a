#include "app/configuration.h"

#include <memory>
#include <string>
#include <vector>

#include "gamedata/lock.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "platform/text_file.h"
#include "render/format.h"

namespace veldrank {

void ReadConfiguration(FileSystem& fs, Clock& clock, std::string_view path, ConfigTable* table) {
  const OpenedRead read = ReadUnderLock(fs, clock, path, kWholeFile);
  CheckFileOperation(read.error, "reading", fs, path);
  const std::vector<std::string> lines = SplitTextLines(read.contents);

  std::size_t next = 0;
  auto nextLine = [&]() -> ConfigPath {
    return next < lines.size() ? ConfigPath(lines[next++]) : ConfigPath();
  };
  for (ConfigSlot& slot : table->slots) {
    slot.enabled = !(UpperCase(nextLine()) == "FALSE");
    slot.path = nextLine();
  }
}

void WriteConfiguration(FileSystem& fs, std::string_view path, const ConfigTable& table) {
  std::string contents;
  for (const ConfigSlot& slot : table.slots) {
    contents += slot.enabled ? "TRUE" : "FALSE";
    contents += kDosLineEnd;
    contents += slot.path.view();
    contents += kDosLineEnd;
  }
  int error = 0;
  std::unique_ptr<OutputFile> file = fs.Create(path, &error);
  CheckFileOperation(error, "creating", fs, path);
  CheckFileOperation(file->Write(contents), "writing", fs, path);
  CheckFileOperation(file->Close(), "closing", fs, path);
}

}  // namespace veldrank
