// The writing half of a file open for writing, the same on every system: the
// bytes are buffered and written out in large pieces, and the first failing
// write is kept, so that every later Write, Sync and Close reports it again and
// an incomplete file never looks complete. A system's file gives the call that
// writes, and its own Sync and Close.
#ifndef VELDRANK_PLATFORM_BUFFERED_OUTPUT_FILE_H_
#define VELDRANK_PLATFORM_BUFFERED_OUTPUT_FILE_H_

#include <cstddef>
#include <memory>
#include <string_view>

#include "platform/file_system.h"

namespace veldrank {

class BufferedOutputFile : public OutputFile {
 public:
  BufferedOutputFile();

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
    SetRoom(RoomStart(), RoomStart());
    return error_ = error;
  }

  /// EBADF once the file is closed; the kept error after a failed write.
  int WriteOut(std::string_view bytes) final;

 private:
  static constexpr std::size_t kBufferSize = 64 * 1024;

  int WriteAll(std::string_view bytes);

  int error_ = 0;
  // kBufferSize bytes and one more, of which those before the room wait to be
  // written. The room is what is left plus one while the file is open and no
  // write failed, else none: one comparison in Write then stands for all three
  // tests, and one place is all that a Write moves.
  std::unique_ptr<char[]> buffer_;
};

}  // namespace veldrank

#endif  // VELDRANK_PLATFORM_BUFFERED_OUTPUT_FILE_H_
