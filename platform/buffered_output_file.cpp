#include "platform/buffered_output_file.h"

#include <cerrno>
#include <cstddef>
#include <string_view>

namespace veldrank {
namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

}  // namespace

BufferedOutputFile::BufferedOutputFile() { buffer_.reserve(kBufferSize); }

int BufferedOutputFile::Write(std::string_view bytes) {
  if (!IsOpen()) return EBADF;
  if (error_ != 0) return error_;
  if (buffer_.size() + bytes.size() <= kBufferSize) {
    buffer_ += bytes;
    return 0;
  }
  if (const int error = FlushBuffer(); error != 0) return error;
  if (bytes.size() >= kBufferSize) return WriteAll(bytes);
  buffer_ += bytes;
  return 0;
}

int BufferedOutputFile::FlushBuffer() {
  if (error_ != 0) return error_;
  const int error = WriteAll(buffer_);
  buffer_.clear();
  return error;
}

int BufferedOutputFile::WriteAll(std::string_view bytes) {
  while (!bytes.empty()) {
    std::size_t put = 0;
    if (const int error = WriteSome(bytes, &put); error != 0) return error_ = error;
    if (put == 0) return error_ = EIO;
    bytes.remove_prefix(put);
  }
  return 0;
}

}  // namespace veldrank
