// Colour texts from the fuzzer through both renderings and the console writer.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "render/colour.h"
#include "render/console_writer.h"
#include "tests/fuzz/fuzz_run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace veldrank;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (RenderAnsi(text).size() > 255 || RenderPlain(text).size() > 255) __builtin_trap();
  fuzz::NullConsole console;
  WriteColourLine(console, text);
  return 0;
}
