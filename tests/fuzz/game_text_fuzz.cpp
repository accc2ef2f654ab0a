// The game's text files from the fuzzer: 3RDPARTY.DAT, the note files of the
// first records and both marriage files, read by the bulletins that use them.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "app/run.h"
#include "testing/fake_clock.h"
#include "testing/memory_file_system.h"
#include "tests/fuzz/fuzz_run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace veldrank;
  FuzzedDataProvider input(data, size);
  MemoryFileSystem fs;
  for (const char* folder : {"/home", "/game", "/bull"}) fs.AddFolder(folder);
  fs.AddFile("/home/VELDRANK.CFG", fuzz::EverythingEnabled("Renegade"));
  fs.AddFile("/game/PLAYER.DAT", fuzz::SmallPlayerFile());
  for (const char* name :
       {"/game/MARRAGE.DAT", "/game/MARBARD.DAT", "/game/out.0", "/game/out.1", "/game/out.2"}) {
    if (input.ConsumeBool()) fs.AddFile(name, input.ConsumeRandomLengthString(200));
  }
  fs.AddFile("/game/3RDPARTY.DAT", input.ConsumeRemainingBytesAsString());

  FakeClock clock;
  fuzz::NullConsole console;
  const ProgramEnvironment program{fs, clock, console, nullptr, "/home/", "veldrank"};
  RunProgram(program, {});
  return 0;
}
