#include "platform/buffered_output_file.h"

#include <cerrno>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace veldrank {
namespace {

// A file whose writes go into a text: `failAt` makes the write of that number
// (counted from 1) fail with `error`, or put nothing when `error` is 0; each
// write puts at most `piece` bytes.
class TextFile : public BufferedOutputFile {
 public:
  int Sync() override { return open_ ? FlushBuffer() : EBADF; }
  int Close() override {
    if (!open_) return EBADF;
    const int failed = FlushBeforeClose();
    open_ = false;
    return failed;
  }

  std::string text;
  int writes = 0;
  int failAt = 0;
  int error = 0;
  std::size_t piece = 1 << 20;

 protected:
  bool IsOpen() const override { return open_; }
  int WriteSome(std::string_view bytes, std::size_t* put) override {
    if (++writes == failAt) {
      *put = 0;
      return error;
    }
    *put = bytes.size() < piece ? bytes.size() : piece;
    text.append(bytes.substr(0, *put));
    return 0;
  }

 private:
  bool open_ = true;
};

// Bytes go out in large pieces, whole and in order, and a short write is
// carried on; the buffer's edge, filled exactly or passed by a byte, loses none.
TEST(BufferedOutputFileTest, WritesEveryByteInOrder) {
  constexpr std::size_t kBuffer = 64 * 1024;
  const std::vector<std::vector<std::size_t>> cases = {
      {5, 7, 0, 9},
      {kBuffer},
      {kBuffer - 1, 1, 1},
      {kBuffer + 1},
      {10, kBuffer - 10, 3},
      {3 * kBuffer + 17, 2},
      {kBuffer - 1, 2, kBuffer, kBuffer - 2, 3},
  };
  for (const std::size_t piece : {std::size_t{1} << 20, std::size_t{1000}}) {
    for (const std::vector<std::size_t>& sizes : cases) {
      TextFile file;
      file.piece = piece;
      std::string expected;
      char next = 'a';
      for (const std::size_t size : sizes) {
        const std::string bytes(size, next);
        next = next == 'z' ? 'a' : static_cast<char>(next + 1);
        EXPECT_EQ(file.Write(bytes), 0);
        expected += bytes;
      }
      EXPECT_EQ(file.Close(), 0);
      EXPECT_EQ(file.text, expected) << sizes.size() << " pieces";
    }
  }
}

// The first failing write is kept: every later Write (even one that would fit
// the buffer, even an empty one), Sync and Close reports it, and nothing more
// is written. A write that puts nothing is a failure too.
TEST(BufferedOutputFileTest, AFailedWriteIsReportedByEveryLaterCall) {
  for (const int error : {ENOSPC, 0}) {
    const int reported = error == 0 ? EIO : error;
    TextFile file;
    file.failAt = 1;
    file.error = error;
    EXPECT_EQ(file.Write(std::string(70 * 1024, 'x')), reported);
    EXPECT_EQ(file.Write("small"), reported);
    EXPECT_EQ(file.Write(""), reported);
    EXPECT_EQ(file.Sync(), reported);
    EXPECT_EQ(file.Close(), reported);
    EXPECT_EQ(file.text, "");
    EXPECT_EQ(file.writes, 1);
  }
  // Found at the flush of small writes: the same from then on.
  TextFile file;
  file.failAt = 1;
  file.error = EIO;
  EXPECT_EQ(file.Write("buffered"), 0);
  EXPECT_EQ(file.Sync(), EIO);
  EXPECT_EQ(file.Write("more"), EIO);
  EXPECT_EQ(file.Close(), EIO);
  EXPECT_EQ(file.writes, 1);
}

// A closed file takes no more bytes, not even none.
TEST(BufferedOutputFileTest, AClosedFileTakesNothing) {
  TextFile file;
  EXPECT_EQ(file.Write("line\r\n"), 0);
  EXPECT_EQ(file.Close(), 0);
  EXPECT_EQ(file.Write("more"), EBADF);
  EXPECT_EQ(file.Write(""), EBADF);
  EXPECT_EQ(file.text, "line\r\n");
}

// A file that passes its bytes on to a buffered one by borrowing its room,
// and hands the room back as often as `returns` says before the inner file
// is called again.
class PassingOn : public OutputFile {
 public:
  PassingOn(TextFile& inner, int returns) : inner_(inner), returns_(returns) { BorrowRoom(inner_); }
  int Sync() override {
    HandBack();
    const int error = inner_.Sync();
    BorrowRoom(inner_);
    return error;
  }
  int Close() override {
    HandBack();
    return inner_.Close();
  }

 protected:
  int WriteOut(std::string_view bytes) override {
    HandBack();
    const int error = inner_.Write(bytes);
    BorrowRoom(inner_);
    return error;
  }

 private:
  void HandBack() {
    for (int i = 0; i < returns_; ++i) ReturnRoom(inner_);
  }
  TextFile& inner_;
  int returns_;
};

// Bytes written into a borrowed room reach the inner file once it is handed
// back, however many times that is done, through a sync, a write that does
// not fit and the close.
TEST(BufferedOutputFileTest, ARoomHandedBackAgainKeepsWhatWasWritten) {
  for (const int returns : {1, 2}) {
    TextFile inner;
    PassingOn file(inner, returns);
    EXPECT_EQ(file.Write("one\r\n"), 0);
    EXPECT_EQ(file.Sync(), 0);
    EXPECT_EQ(file.Write("two\r\n"), 0);
    EXPECT_EQ(file.Write(std::string(70 * 1024, 'x')), 0);
    EXPECT_EQ(file.Write("three\r\n"), 0);
    EXPECT_EQ(file.Close(), 0);
    EXPECT_EQ(inner.text, "one\r\ntwo\r\n" + std::string(70 * 1024, 'x') + "three\r\n") << returns;
  }
}

}  // namespace
}  // namespace veldrank
