#include "platform/buffered_output_file.h"

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

namespace veldrank {

BufferedOutputFile::BufferedOutputFile()
    : buffer_(std::make_unique_for_overwrite<char[]>(kBufferSize + 1)) {
  SetRoom(buffer_.get(), buffer_.get() + kBufferSize + 1);
}

int BufferedOutputFile::WriteOut(std::string_view bytes) {
  if (!IsOpen()) return EBADF;
  if (error_ != 0) return error_;
  if (const int error = FlushBuffer(); error != 0) return error;
  if (bytes.size() >= kBufferSize) return WriteAll(bytes);
  return Write(bytes);  // fits the empty buffer now
}

int BufferedOutputFile::FlushBuffer() {
  if (error_ != 0) return error_;
  const int error =
      WriteAll({buffer_.get(), static_cast<std::size_t>(RoomStart() - buffer_.get())});
  SetRoom(buffer_.get(), error == 0 ? buffer_.get() + kBufferSize + 1 : buffer_.get());
  return error;
}

int BufferedOutputFile::FlushBeforeClose() {
  const int error = FlushBuffer();
  SetRoom(RoomStart(), RoomStart());
  return error;
}

int BufferedOutputFile::WriteAll(std::string_view bytes) {
  while (!bytes.empty()) {
    std::size_t put = 0;
    if (const int error = WriteSome(bytes, &put); error != 0) return Fail(error);
    if (put == 0) return Fail(EIO);
    bytes.remove_prefix(put);
  }
  return 0;
}

}  // namespace veldrank
