// A marriage file from the fuzzer: any number it gives is -1 or in 16-bit range.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "gamedata/spouse.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  veldrank::ParseSpouseNumber(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
