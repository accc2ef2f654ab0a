#include "platform/file_system.h"

namespace veldrank {

namespace {

// Bytes asked for by one read: large enough for the game's files in one or two.
constexpr std::size_t kReadChunk = 64 * 1024;

}  // namespace

int ReadToEnd(InputFile& file, std::size_t limit, std::string* out) {
  while (out->size() < limit) {
    const std::size_t before = out->size();
    const std::size_t wanted = limit - before < kReadChunk ? limit - before : kReadChunk;
    if (const int error = file.Read(wanted, out); error != 0) return error;
    if (out->size() == before) break;
  }
  return 0;
}

}  // namespace veldrank
