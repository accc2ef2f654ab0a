#include "platform/keyboard.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ending_signals.h"
#include "platform/errors.h"

namespace veldrank {
namespace {

using namespace std::chrono_literals;

bool SameMode(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// A pseudo-terminal whose slave side is the keyboard's terminal; the test types
// on the master side, as the terminal emulator would.
class TerminalKeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(tcgetattr(slave_, &found_), 0);
    keyboard_ = MakeKeyboard(slave_);
  }
  void TearDown() override {
    keyboard_.reset();
    if (master_ >= 0) close(master_);
    close(slave_);
  }

  termios Mode() const {
    termios mode{};
    tcgetattr(slave_, &mode);
    return mode;
  }

  // Typed bytes are handled in the mode the terminal is in when they arrive: a
  // key is typed once the keyboard is in raw mode, a line once it edits lines.
  void TypeWhenRaw(std::string_view bytes) { TypeInMode(false, bytes); }
  void TypeWhenEditing(std::string_view bytes) { TypeInMode(true, bytes); }
  void TypeInMode(bool editing, std::string_view bytes) {
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (((Mode().c_lflag & ICANON) != 0) != editing &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(1ms);
    }
    Type(bytes);
  }
  void Type(std::string_view bytes) const {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  // What the terminal has shown (the echo) since the last call.
  std::string Shown() const {
    std::string out;
    char buffer[512];
    pollfd waiting{master_, POLLIN, 0};
    while (poll(&waiting, 1, 50) > 0) {
      const ssize_t got = read(master_, buffer, sizeof buffer);
      if (got <= 0) break;
      out.append(buffer, static_cast<std::size_t>(got));
    }
    return out;
  }

  // The codes of one key typed as `bytes` (two for an extended key).
  std::vector<int> CodesOf(std::string_view bytes, int count) {
    std::future<int> first =
        std::async(std::launch::async, [&] { return int{keyboard_->ReadKey()}; });
    TypeWhenRaw(bytes);
    std::vector<int> codes = {first.get()};
    while (static_cast<int>(codes.size()) < count) codes.push_back(keyboard_->ReadKey());
    return codes;
  }

  int master_ = -1;
  int slave_ = -1;
  termios found_{};
  std::unique_ptr<Keyboard> keyboard_;
};

TEST_F(TerminalKeyboardTest, CursorAndFunctionKeysArriveAsExtendedKeys) {
  struct Case {
    const char* sequence;
    int scanCode;
  };
  const Case cases[] = {
      {"\033[A", 72},   {"\033[B", 80},  {"\033[D", 75},   {"\033[C", 77},    {"\033OA", 72},
      {"\033[5~", 73},  {"\033[6~", 81}, {"\033[H", 71},   {"\033[F", 79},    {"\033[1~", 71},
      {"\033[4~", 79},  {"\033[7~", 71}, {"\033[8~", 79},  {"\033[2~", 82},   {"\033[3~", 83},
      {"\033OP", 59},   {"\033OS", 62},  {"\033[11~", 59}, {"\033[15~", 63},  {"\033[17~", 64},
      {"\033[21~", 68}, {"\033[[A", 59}, {"\033[[E", 63},  {"\033[1;5A", 72}, {"\033[5;2~", 73},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sequence + 1);
    EXPECT_EQ(CodesOf(c.sequence, 2), (std::vector<int>{0, c.scanCode}));
  }
  EXPECT_EQ(Shown(), "") << "keys are not echoed";
  EXPECT_FALSE(SameMode(Mode(), found_)) << "raw until a line is read";
  keyboard_.reset();
  EXPECT_TRUE(SameMode(Mode(), found_)) << "the mode found is put back at the end";
}

TEST_F(TerminalKeyboardTest, PlainKeysArriveAsTheirBytes) {
  EXPECT_EQ(CodesOf("e", 1), std::vector<int>{'e'});
  EXPECT_EQ(CodesOf("\r", 1), std::vector<int>{13}) << "Enter";
  EXPECT_EQ(CodesOf("\x7f", 1), std::vector<int>{8}) << "Backspace";
  EXPECT_EQ(CodesOf("\x1a", 1), std::vector<int>{26}) << "Ctrl-Z is a key, it suspends nothing";
  EXPECT_EQ(CodesOf("\x1c", 1), std::vector<int>{28}) << "Ctrl-\\ is a key, it quits nothing";
  EXPECT_EQ(CodesOf("ab", 2), (std::vector<int>{'a', 'b'})) << "typed ahead";
  EXPECT_EQ(CodesOf("\xe4", 1), std::vector<int>{0xe4});
  EXPECT_EQ(CodesOf("\033", 1), std::vector<int>{27}) << "a lone ESC, after the sequence wait";
  EXPECT_EQ(CodesOf("\033x", 2), (std::vector<int>{27, 'x'}));
  EXPECT_EQ(CodesOf("\033[Zq", 1), std::vector<int>{'q'}) << "an unknown sequence is swallowed";
  EXPECT_EQ(Shown(), "");
}

TEST_F(TerminalKeyboardTest, LinesAreEditedAndEchoedByTheTerminal) {
  Type(
      "abx\x7f"
      "c\r");
  EXPECT_EQ(keyboard_->ReadLine(), "abc");
  EXPECT_EQ(Shown(), "abx\b \bc\r\n");
  Type(std::string(300, 'z') + "\n");
  EXPECT_EQ(keyboard_->ReadLine(), std::string(kKeyboardLineLimit, 'z'));
  EXPECT_TRUE(SameMode(Mode(), found_));
}

TEST_F(TerminalKeyboardTest, ALineAfterKeysIsEditedAndPutsTheModeFoundBack) {
  EXPECT_EQ(CodesOf("\033[B", 1), std::vector<int>{0});
  std::future<std::string> line =
      std::async(std::launch::async, [&] { return keyboard_->ReadLine(); });
  TypeWhenEditing(
      "c:\\lort\x7f"
      "d\r");
  EXPECT_EQ(line.get(), "c:\\lord");
  EXPECT_EQ(Shown(), "c:\\lort\b \bd\r\n");
  EXPECT_TRUE(SameMode(Mode(), found_));
  EXPECT_EQ(keyboard_->ReadKey(), 80) << "the scan code waited for the next key";
}

TEST_F(TerminalKeyboardTest, KeysTypedAheadOfALineReadEndItAtEnter) {
  EXPECT_EQ(CodesOf("x", 1), std::vector<int>{'x'});
  Type("start.bat\r");  // still raw: no echo, Enter stays CR
  EXPECT_EQ(keyboard_->ReadLine(), "start.bat");
}

TEST_F(TerminalKeyboardTest, EndOfInputIsAReadErrorAndTheModeIsPutBack) {
  Type("\x04");  // Ctrl-D at the start of a line
  try {
    keyboard_->ReadLine();
    FAIL() << "no error";
  } catch (const RunStop& error) {
    EXPECT_EQ(error.code(), ENODATA);
    EXPECT_EQ(error.line(), "Runtime error 61 reading the keyboard: No data available");
  }
  EXPECT_TRUE(SameMode(Mode(), found_));

  // The terminal goes away while a key is awaited.
  std::future<void> read = std::async(std::launch::async, [&] { keyboard_->ReadKey(); });
  TypeWhenRaw("");
  close(master_);
  master_ = -1;
  EXPECT_THROW(read.get(), RunStop);
}

TEST_F(TerminalKeyboardTest, CtrlCEndsTheProgramWithTheModePutBack) {
  EXPECT_EXIT(
      {
        // As in a real run, the terminal is the process's controlling terminal.
        setsid();
        ioctl(slave_, TIOCSCTTY, 0);
        InstallEndingSignalHandlers();
        std::thread typist([&] { TypeWhenRaw("\x03"); });
        typist.detach();
        keyboard_->ReadKey();
      },
      testing::KilledBySignal(SIGINT), "");
  EXPECT_TRUE(SameMode(Mode(), found_));
}

}  // namespace
}  // namespace veldrank
