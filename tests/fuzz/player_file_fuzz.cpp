// The whole batch run over a game whose files come from the fuzzer: PLAYER.DAT,
// the two marriage files, 3RDPARTY.DAT and three note files; plain or colour pages.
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
  static const char* const kSoftware[] = {"Ezycom", "Renegade", "Wildcat!", "RemoteAccess", ""};
  // One choice of ten: the BBS software, and plain or colour pages.
  const int choice = input.ConsumeIntegralInRange<int>(0, 9);
  const char* software = kSoftware[choice % 5];
  const char* pages = choice < 5 ? "HTML TRUE" : "HTML COLOUR";

  MemoryFileSystem fs;
  for (const char* folder : {"/home", "/game", "/bull"}) fs.AddFolder(folder);
  fs.AddFile("/home/VELDRANK.CFG", fuzz::EverythingEnabled(software, pages));
  for (const char* name : {"/game/MARRAGE.DAT", "/game/MARBARD.DAT", "/game/3RDPARTY.DAT",
                           "/game/out.0", "/game/out.1", "/game/out.2"}) {
    if (input.ConsumeBool()) fs.AddFile(name, input.ConsumeRandomLengthString(300));
  }
  fs.AddFile("/game/PLAYER.DAT", input.ConsumeRemainingBytesAsString());

  FakeClock clock;
  fuzz::NullConsole console;
  const ProgramEnvironment program{fs, clock, console, nullptr, "/home/", "veldrank"};
  RunProgram(program, {});
  return 0;
}
