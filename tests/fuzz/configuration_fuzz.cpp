// VELDRANK.CFG from the fuzzer, read and written back, then a batch run with it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/configuration.h"
#include "app/run.h"
#include "testing/fake_clock.h"
#include "testing/memory_file_system.h"
#include "tests/fuzz/fuzz_run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace veldrank;
  MemoryFileSystem fs;
  for (const char* folder : {"/home", "/game", "/bull"}) fs.AddFolder(folder);
  const std::string config(reinterpret_cast<const char*>(data), size);
  fs.AddFile("/home/VELDRANK.CFG", config);
  fs.AddFile("/game/PLAYER.DAT", std::string(236 * 3, '\x05'));

  FakeClock clock;
  ConfigTable table;
  ReadConfiguration(fs, clock, "/home/VELDRANK.CFG", &table);
  WriteConfiguration(fs, clock, "/home/COPY.CFG", table);
  ConfigTable again;
  ReadConfiguration(fs, clock, "/home/COPY.CFG", &again);
  for (int slot = 0; slot < kConfigSlotCount; ++slot) {
    if (again[slot].enabled != table[slot].enabled) __builtin_trap();
    // A path line too long for its slot stays known as one.
    if (again[slot].PathCut() != table[slot].PathCut()) __builtin_trap();
    // A path holding a line end reads back as two lines; any other must survive.
    if (table[slot].path.view().find_first_of("\r\n\x1a") == std::string::npos &&
        !(again[slot].path == table[slot].path)) {
      __builtin_trap();
    }
  }

  fuzz::NullConsole console;
  const ProgramEnvironment program{fs, clock, console, nullptr, "/home/", "veldrank"};
  RunProgram(program, {});
  return 0;
}
