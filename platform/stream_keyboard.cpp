#include "platform/stream_keyboard.h"

#include <memory>
#include <string>

#include "platform/errors.h"

namespace veldrank {

namespace {

constexpr char kReading[] = "reading the keyboard";
constexpr std::size_t kChunk = 4096;

class FailingKeyboard : public Keyboard {
 public:
  explicit FailingKeyboard(int error) : error_(error) {}
  std::uint8_t ReadKey() override { ThrowKeyboardError(error_); }
  std::string ReadLine() override { ThrowKeyboardError(error_); }

 private:
  int error_;
};

}  // namespace

void ThrowKeyboardError(int error) { throw RunStop(error, kReading, ""); }

std::uint8_t ByteStreamKeyboard::ReadKey() {
  for (;;) {
    const int byte = NextByte();
    if (byte < 0) ThrowKeyboardError(kEndOfInputError);
    if (SkipsLineFeed(byte)) continue;
    if (byte == '\r') {
      afterCarriageReturn_ = true;
      return kKeyEnter;
    }
    if (byte == '\n') return kKeyEnter;
    return static_cast<std::uint8_t>(byte);
  }
}

std::string ByteStreamKeyboard::ReadLine() {
  std::string text;
  bool typed = false;
  for (;;) {
    const int byte = NextByte();
    if (byte < 0) {
      if (typed) return text;
      ThrowKeyboardError(kEndOfInputError);
    }
    if (SkipsLineFeed(byte)) continue;
    typed = true;
    if (byte == '\r') {
      afterCarriageReturn_ = true;
      return text;
    }
    if (byte == '\n') return text;
    if (text.size() < kKeyboardLineLimit) text.push_back(static_cast<char>(byte));
  }
}

bool ByteStreamKeyboard::SkipsLineFeed(int byte) {
  const bool skip = afterCarriageReturn_ && byte == '\n';
  afterCarriageReturn_ = false;
  return skip;
}

int ByteStreamKeyboard::NextByte() {
  if (next_ == buffer_.size()) {
    buffer_.resize(kChunk);
    next_ = 0;
    std::size_t got = 0;
    const int error = ReadBytes(buffer_.data(), buffer_.size(), &got);
    if (error != 0) {
      buffer_.clear();
      ThrowKeyboardError(error);
    }
    buffer_.resize(got);
    if (got == 0) return -1;
  }
  return static_cast<unsigned char>(buffer_[next_++]);
}

std::unique_ptr<Keyboard> MakeFailingKeyboard(int error) {
  return std::make_unique<FailingKeyboard>(error);
}

}  // namespace veldrank
