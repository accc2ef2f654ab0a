// VeldRank: statistics bulletins from a door game's files. Without an argument
// one batch run; SETUP for the configuration program; -?, HELP, -h or --help
// for usage; --version for the title line.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/run.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/ending_signals.h"
#include "platform/file_system.h"
#include "platform/keyboard.h"
#include "platform/process.h"

int main(int argc, char** argv) {
  // Ctrl-C and the other ending signals remove the lock and temporary files still
  // there and leave the terminal as it was found. The keyboard changes the terminal's
  // mode only while setup waits for a key or a line, so a batch run never touches it.
  veldrank::InstallEndingSignalHandlers();
  std::unique_ptr<veldrank::FileSystem> fs = veldrank::MakeHostFileSystem();
  std::unique_ptr<veldrank::Clock> clock = veldrank::MakeSystemClock();
  std::unique_ptr<veldrank::Console> console = veldrank::MakeStreamConsole(stdout);
  std::unique_ptr<veldrank::Keyboard> keyboard = veldrank::MakeStandardInputKeyboard();
  const std::string argv0 = argc > 0 ? argv[0] : "";
  const veldrank::ProgramEnvironment program{*fs,
                                             *clock,
                                             *console,
                                             keyboard.get(),
                                             veldrank::ProgramDirectory(argv0),
                                             veldrank::ProgramFileName(argv0)};
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const int code = veldrank::RunProgram(program, args);
  console->Flush();
  return code;
}
