// A run for setup tests: the host's file system in a fresh folder that is the
// program's home, a fake clock (pauses take no time), a recording console and
// a scripted keyboard.
#ifndef VELDRANK_TESTING_SETUP_TEST_RUN_H_
#define VELDRANK_TESTING_SETUP_TEST_RUN_H_

#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "context/config_table.h"
#include "context/setup_context.h"
#include "platform/file_system.h"
#include "testing/fake_clock.h"
#include "testing/recording_console.h"
#include "testing/scripted_keyboard.h"
#include "testing/temp_dir.h"

namespace veldrank {

struct SetupTestRun {
  SetupTestRun() {
    run.homeDirectory = dir.path() + "/";
    run.configPath = run.homeDirectory + "VELDRANK.CFG";
    run.programName = "veldrank";
  }

  /// Every line shown so far as plain text, the unfinished one last when there is one.
  std::vector<std::string> Screen() const {
    std::vector<std::string> screen = console.lines;
    if (!console.current.empty()) screen.push_back(console.current);
    return screen;
  }

  /// Writes a file with exactly these bytes.
  static void WriteFile(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  /// A file's exact bytes; empty when it cannot be read.
  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  std::chrono::milliseconds Slept() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(clock.slept);
  }

  TempDir dir;
  std::unique_ptr<FileSystem> fs = MakeHostFileSystem();
  FakeClock clock;
  RecordingConsole console;
  ScriptedKeyboard keyboard;
  ConfigTable config;
  SetupContext run{*fs, clock, console, keyboard, config};
};

}  // namespace veldrank

#endif  // VELDRANK_TESTING_SETUP_TEST_RUN_H_
