// Colour texts from the fuzzer through both renderings, the console writer and
// the colour page, which is also handed the bytes themselves as a line of an
// .ANS file (escapes and all, as a player's name may hold them). The page holds
// no control byte but its line ends, and closes every span it opens.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "render/colour.h"
#include "render/colour_page.h"
#include "render/console_writer.h"
#include "tests/fuzz/fuzz_run.h"

namespace {

std::size_t Count(std::string_view text, std::string_view part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos;
       at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace veldrank;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (RenderAnsi(text).size() > 255 || RenderPlain(text).size() > 255) __builtin_trap();
  fuzz::NullConsole console;
  WriteColourLine(console, text);

  std::unique_ptr<HtmlPage> page = MakeColourPage();
  std::string bytes;
  page->AppendOpening(RenderPlain(text), &bytes);
  page->AppendAnsiLine(RenderAnsi(text), false, &bytes);
  page->AppendAnsiLine(text, false, &bytes);
  page->AppendAnsiLine(text, true, &bytes);
  page->AppendClosing(&bytes);
  for (const char c : bytes) {
    if (static_cast<unsigned char>(c) < 0x20 && c != '\r' && c != '\n') __builtin_trap();
  }
  if (Count(bytes, "<span") != Count(bytes, "</span>")) __builtin_trap();
  return 0;
}
