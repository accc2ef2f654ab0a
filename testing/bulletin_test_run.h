// A run for bulletin tests: the host's file system in a fresh folder, a fake
// clock, a recording console, and players given by their fields.
#ifndef VELDRANK_TESTING_BULLETIN_TEST_RUN_H_
#define VELDRANK_TESTING_BULLETIN_TEST_RUN_H_

#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "context/batch_context.h"
#include "context/config_table.h"
#include "gamedata/player_table.h"
#include "platform/file_system.h"
#include "testing/fake_clock.h"
#include "testing/game_builder.h"
#include "testing/recording_console.h"
#include "testing/temp_dir.h"

namespace veldrank {

struct TestRun {
  TestRun() { run.htmlEnabled = false; }

  /// The players in table order, display names built, as after the ordering.
  void SetPlayers(const std::vector<PlayerSpec>& players) {
    PlayerTable& table = run.players;
    table = PlayerTable();
    for (const PlayerSpec& spec : players) {
      const std::string bytes = EncodePlayerRecord(spec);
      PlayerRecord record;
      std::memcpy(record.bytes.data(), bytes.data(), record.bytes.size());
      table.records.push_back(record);
    }
    table.lastIndex = static_cast<std::int16_t>(static_cast<int>(players.size()) - 1);
    BuildDisplayNames(table);
  }

  /// The bytes of a file in the folder.
  std::string Read(const std::string& name) const {
    std::ifstream in(dir / name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  /// The file's lines without their CR LF ends.
  std::vector<std::string> Lines(const std::string& name) const {
    std::vector<std::string> lines;
    const std::string bytes = Read(name);
    std::size_t start = 0;
    while (start < bytes.size()) {
      const std::size_t end = bytes.find("\r\n", start);
      if (end == std::string::npos) {
        lines.push_back(bytes.substr(start) + "<no line end>");
        break;
      }
      lines.push_back(bytes.substr(start, end - start));
      start = end + 2;
    }
    return lines;
  }

  /// The lines between the header (`headerLines` lines) and the closing blank line.
  std::vector<std::string> Body(const std::string& name, std::size_t headerLines) const {
    const std::vector<std::string> lines = Lines(name);
    if (lines.size() <= headerLines || lines.back() != " ") {
      ADD_FAILURE() << name << ": no header and closing line";
      return lines;
    }
    return std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(headerLines),
                                    lines.end() - 1);
  }

  TempDir dir;
  std::unique_ptr<FileSystem> fs = MakeHostFileSystem();
  FakeClock clock;
  RecordingConsole console;
  /// The configuration the bulletins read; the run sees it read-only.
  ConfigTable config;
  BatchContext run{*fs, clock, console, config};
};

}  // namespace veldrank

#endif  // VELDRANK_TESTING_BULLETIN_TEST_RUN_H_
