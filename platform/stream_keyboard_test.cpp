// The keyboard on standard input that is a pipe: the same bytes give the same
// keys and lines on every system, and the end of input is a read error.
#include <cerrno>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include "platform/errors.h"
#include "platform/keyboard.h"

namespace veldrank {
namespace {

// Standard input from a pipe: the bytes written into it, then its end.
std::unique_ptr<Keyboard> PipeKeyboard(std::string_view bytes, int* readEnd) {
  int fds[2];
#if defined(_WIN32)
  if (_pipe(fds, 4096, _O_BINARY) != 0) return nullptr;
  const int put = _write(fds[1], bytes.data(), static_cast<unsigned>(bytes.size()));
  _close(fds[1]);
#else
  if (pipe(fds) != 0) return nullptr;
  const ssize_t put = write(fds[1], bytes.data(), bytes.size());
  close(fds[1]);
#endif
  *readEnd = fds[0];
  if (put < 0 || static_cast<std::size_t>(put) != bytes.size()) return nullptr;
  return MakeKeyboard(fds[0]);
}

void CloseReadEnd(int fd) {
#if defined(_WIN32)
  _close(fd);
#else
  close(fd);
#endif
}

TEST(StreamKeyboardTest, BytesAreKeysAndLinesUntilTheEnd) {
  struct Read {
    bool line;
    std::string expected;  // a line, or the one code of a key
  };
  struct Case {
    std::string input;
    std::vector<Read> reads;
  };
  const Case cases[] = {
      {"ab\r\ncd\ne\rf", {{true, "ab"}, {true, "cd"}, {true, "e"}, {true, "f"}}},
      {"x\r\n\ny\r\rz",
       {{false, "x"},
        {false, "\r"},
        {false, "\r"},
        {false, "y"},
        {false, "\r"},
        {false, "\r"},
        {false, "z"}}},
      {"1\r\nc:\\lord\r\nE", {{false, "1"}, {false, "\r"}, {true, "c:\\lord"}, {false, "E"}}},
      {"\r\n\r\n", {{true, ""}, {true, ""}}},
      {std::string("\0H\x7f", 3), {{false, std::string(1, '\0')}, {false, "H"}, {false, "\x7f"}}},
      {std::string(300, 'q') + "\nw", {{true, std::string(kKeyboardLineLimit, 'q')}, {false, "w"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.input));
    int fd = -1;
    std::unique_ptr<Keyboard> keyboard = PipeKeyboard(c.input, &fd);
    ASSERT_NE(keyboard, nullptr);
    for (const Read& read : c.reads) {
      if (read.line) {
        EXPECT_EQ(keyboard->ReadLine(), read.expected);
      } else {
        EXPECT_EQ(keyboard->ReadKey(), static_cast<std::uint8_t>(read.expected[0]));
      }
    }
    EXPECT_THROW(keyboard->ReadKey(), RunStop) << "the input has ended";
    EXPECT_THROW(keyboard->ReadLine(), RunStop) << "and stays ended";
    CloseReadEnd(fd);
  }
}

TEST(StreamKeyboardTest, ClosedInputFailsEveryRead) {
  std::unique_ptr<Keyboard> keyboard = MakeKeyboard(-1);
  try {
    keyboard->ReadKey();
    FAIL() << "no error";
  } catch (const RunStop& error) {
    EXPECT_EQ(error.code(), EBADF);
  }
  EXPECT_THROW(keyboard->ReadLine(), RunStop);
}

}  // namespace
}  // namespace veldrank
