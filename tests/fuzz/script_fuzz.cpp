// An RHP script from the fuzzer, run in every script slot over a small game.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/run.h"
#include "testing/fake_clock.h"
#include "testing/memory_file_system.h"
#include "tests/fuzz/fuzz_run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace veldrank;
  MemoryFileSystem fs;
  for (const char* folder : {"/home", "/game", "/bull"}) fs.AddFolder(folder);
  fs.AddFile("/home/VELDRANK.CFG", fuzz::ScriptsOnly());
  fs.AddFile("/game/PLAYER.DAT", fuzz::SmallPlayerFile());
  const std::string script(reinterpret_cast<const char*>(data), size);
  for (int n = 1; n <= 7; ++n) fs.AddFile("/home/RHP" + std::to_string(n) + ".RHP", script);

  FakeClock clock;
  fuzz::NullConsole console;
  const ProgramEnvironment program{fs, clock, console, nullptr, "/home/", "veldrank"};
  RunProgram(program, {});
  return 0;
}
