// The writing half of a file open for writing, the same on every system: the
// bytes are buffered and written out in large pieces, and the first failing
// write is kept, so that every later Write, Sync and Close reports it again and
// an incomplete file never looks complete. A system's file gives the call that
// writes, and its own Sync and Close.
#ifndef VELDRANK_PLATFORM_BUFFERED_OUTPUT_FILE_H_
#define VELDRANK_PLATFORM_BUFFERED_OUTPUT_FILE_H_

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

#include "platform/file_system.h"

namespace veldrank {

class BufferedOutputFile : public OutputFile {
 public:
  BufferedOutputFile();

  /// EBADF once the file is closed; the kept error after a failed write.
  /// Bytes that fit are copied straight into the buffer, without a call.
  int Write(std::string_view bytes) final {
    char* const to = next_;
    if (bytes.size() >= static_cast<std::size_t>(takesBefore_ - to)) return WriteOut(bytes);
    next_ = to + bytes.size();
    if (!bytes.empty()) std::memcpy(to, bytes.data(), bytes.size());
    return 0;
  }

 protected:
  /// Whether the file is still open.
  virtual bool IsOpen() const = 0;
  /// Writes from the start of the bytes; *put is how many went (0 is a
  /// failure too). Returns 0 or the error number.
  virtual int WriteSome(std::string_view bytes, std::size_t* put) = 0;

  /// Writes out what is buffered. Returns 0 or the error number, kept.
  int FlushBuffer();
  /// FlushBuffer for the file's Close, which calls it first: no Write is taken
  /// into the buffer after it.
  int FlushBeforeClose();
  /// Keeps a failure of the file's own (a sync that failed) and returns it.
  int Fail(int error) {
    takesBefore_ = next_;
    return error_ = error;
  }

 private:
  static constexpr std::size_t kBufferSize = 64 * 1024;

  // Write for what does not fit, a closed file or a kept error.
  int WriteOut(std::string_view bytes);
  int WriteAll(std::string_view bytes);

  int error_ = 0;
  // kBufferSize bytes and one more, of which those before `next_` wait to be
  // written.
  std::unique_ptr<char[]> buffer_;
  char* next_;
  // A Write of fewer bytes than from next_ to here goes straight into the
  // buffer: the room left plus one while the file is open and no write
  // failed, else none. One comparison then stands for all three tests, and
  // one pointer is all that a Write moves.
  char* takesBefore_;
};

}  // namespace veldrank

#endif  // VELDRANK_PLATFORM_BUFFERED_OUTPUT_FILE_H_
