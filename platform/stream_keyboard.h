// Keys and lines from a byte stream, the same on every system: standard input
// that is a pipe or a file. CR, LF and CR LF are each one Enter or one line end;
// the end of the stream is a read error, as on a closed console.
#ifndef VELDRANK_PLATFORM_STREAM_KEYBOARD_H_
#define VELDRANK_PLATFORM_STREAM_KEYBOARD_H_

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/keyboard.h"

namespace veldrank {

/// The error number of a read at the end of the input. Its text, "No data
/// available", says what the end of input means here.
inline constexpr int kEndOfInputError = ENODATA;

/// Throws the RunStop of a failed keyboard read.
[[noreturn]] void ThrowKeyboardError(int error);

class ByteStreamKeyboard : public Keyboard {
 public:
  std::uint8_t ReadKey() override;
  std::string ReadLine() override;

 protected:
  /// Reads up to `size` bytes into `buffer`; *got is 0 at the end of the
  /// stream. Returns 0 or the error number.
  virtual int ReadBytes(char* buffer, std::size_t size, std::size_t* got) = 0;

 private:
  // True for the LF of a CR LF pair whose CR has been read already.
  bool SkipsLineFeed(int byte);
  // The next byte, or -1 at the end of the input.
  int NextByte();

  std::string buffer_;
  std::size_t next_ = 0;
  bool afterCarriageReturn_ = false;
};

/// A keyboard whose every read fails with `error`: standard input closed, so
/// that a file later opened in its place is never read as keys.
std::unique_ptr<Keyboard> MakeFailingKeyboard(int error);

}  // namespace veldrank

#endif  // VELDRANK_PLATFORM_STREAM_KEYBOARD_H_
