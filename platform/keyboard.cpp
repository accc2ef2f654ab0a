// Keys and lines from a terminal or from a pipe. A terminal is switched into the
// mode a read needs only for that read and always put back into the mode found;
// the signal handlers put it back as well when the program is ended from outside.
#include "platform/keyboard.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "platform/errors.h"

namespace veldrank {

namespace {

// How long the rest of an escape sequence may take to follow its ESC; a lone
// ESC key is delivered after this wait.
constexpr int kEscapeSequenceWaitMs = 100;
// Longer sequences than this are no key this keyboard knows; they are swallowed.
constexpr std::size_t kLongestSequence = 16;
constexpr unsigned char kCtrlC = 3;
constexpr unsigned char kDelete = 127;
// ENODATA's text, "No data available", says what the end of input means here.
constexpr int kEndOfInput = ENODATA;
constexpr char kReading[] = "reading the keyboard";

// The terminal mode to put back when a signal ends the program in a read.
// Written only outside the handlers; `active` is set last and cleared first.
struct SavedMode {
  int fd = -1;
  termios found{};
  volatile sig_atomic_t active = 0;
};
SavedMode g_saved;
volatile sig_atomic_t g_stdoutIsTerminal = 0;

extern "C" void EndOnSignal(int signalNumber) {
  const int savedErrno = errno;
  if (g_saved.active) tcsetattr(g_saved.fd, TCSANOW, &g_saved.found);
  if (g_stdoutIsTerminal) {
    static constexpr char kReset[] = "\033[0m";
    [[maybe_unused]] const ssize_t ignored = write(STDOUT_FILENO, kReset, sizeof kReset - 1);
  }
  errno = savedErrno;
  // The handler was reset to the default action on entry: the signal ends the
  // program as soon as this handler returns.
  raise(signalNumber);
}

[[noreturn]] void ThrowReadError(int error) { throw RuntimeError(error, kReading, ""); }

// Holds the terminal in `mode` for one read and puts the mode found back.
class ModeForOneRead {
 public:
  ModeForOneRead(int fd, termios (*modeFor)(termios found)) : fd_(fd) {
    if (tcgetattr(fd_, &found_) != 0) ThrowReadError(errno);
    const termios mode = modeFor(found_);
    g_saved.fd = fd_;
    g_saved.found = found_;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    g_saved.active = 1;
    if (tcsetattr(fd_, TCSANOW, &mode) != 0) {
      const int error = errno;
      Restore();
      ThrowReadError(error);
    }
  }
  ~ModeForOneRead() { Restore(); }
  ModeForOneRead(const ModeForOneRead&) = delete;
  ModeForOneRead& operator=(const ModeForOneRead&) = delete;

  void Restore() {
    if (!g_saved.active) return;
    tcsetattr(fd_, TCSANOW, &found_);
    g_saved.active = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
  }

 private:
  int fd_;
  termios found_{};
};

// One byte at a time, no echo, no signals from keys, Enter as CR, no flow control.
termios RawMode(termios mode) {
  mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
  mode.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON);
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  return mode;
}

// The terminal's own line editing with echo; a CR typed ends the line too.
termios LineMode(termios mode) {
  mode.c_lflag |= ICANON | ECHO;
  mode.c_iflag |= ICRNL;
  mode.c_iflag &= ~static_cast<tcflag_t>(INLCR | IGNCR);
  return mode;
}

// The PC scan code of a cursor or function key from the final byte of its
// sequence ("\033[A", "\033OP") or from the number of a "\033[5~" sequence.
std::optional<std::uint8_t> ScanCodeOfFinal(char final) {
  switch (final) {
    case 'A':
      return 72;  // Up
    case 'B':
      return 80;  // Down
    case 'C':
      return 77;  // Right
    case 'D':
      return 75;  // Left
    case 'H':
      return 71;  // Home
    case 'F':
      return 79;  // End
    case 'P':
      return 59;  // F1
    case 'Q':
      return 60;  // F2
    case 'R':
      return 61;  // F3
    case 'S':
      return 62;  // F4
    default:
      return std::nullopt;
  }
}

std::optional<std::uint8_t> ScanCodeOfNumber(int number) {
  switch (number) {
    case 1:
    case 7:
      return 71;  // Home
    case 2:
      return 82;  // Insert
    case 3:
      return 83;  // Delete
    case 4:
    case 8:
      return 79;  // End
    case 5:
      return 73;  // Page Up
    case 6:
      return 81;  // Page Down
    case 11:
      return 59;  // F1
    case 12:
      return 60;  // F2
    case 13:
      return 61;  // F3
    case 14:
      return 62;  // F4
    case 15:
      return 63;  // F5
    case 17:
      return 64;  // F6
    case 18:
      return 65;  // F7
    case 19:
      return 66;  // F8
    case 20:
      return 67;  // F9
    case 21:
      return 68;  // F10
    default:
      return std::nullopt;
  }
}

// The scan code of the Linux console's "\033[[A" to "\033[[E" (F1 to F5).
std::optional<std::uint8_t> ScanCodeOfConsoleFunctionKey(char final) {
  if (final < 'A' || final > 'E') return std::nullopt;
  return static_cast<std::uint8_t>(59 + (final - 'A'));
}

class TerminalKeyboard : public Keyboard {
 public:
  explicit TerminalKeyboard(int fd) : fd_(fd) {}

  std::uint8_t ReadKey() override {
    if (!pending_.empty()) {
      const std::uint8_t code = static_cast<std::uint8_t>(pending_.front());
      pending_.erase(0, 1);
      return code;
    }
    ModeForOneRead raw(fd_, RawMode);
    for (;;) {
      const unsigned char byte = ReadByte();
      if (byte == kCtrlC) {
        raw.Restore();
        raise(SIGINT);
        std::_Exit(128 + SIGINT);  // SIGINT was ignored: Ctrl-C still ends the program
      }
      if (byte == kDelete) return kKeyBackspace;
      if (byte != kKeyEscape) return byte;
      if (std::optional<std::uint8_t> key = ReadEscapeSequence()) return *key;
    }
  }

  std::string ReadLine() override {
    ModeForOneRead line(fd_, LineMode);
    std::string text;
    bool typed = false;
    for (;;) {
      char buffer[256];
      const ssize_t got = read(fd_, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) ThrowReadError(errno);
      // End of input: a line ended by it alone counts, nothing typed is the end.
      if (got == 0) {
        if (typed) return text;
        ThrowReadError(kEndOfInput);
      }
      typed = true;
      for (ssize_t i = 0; i < got; ++i) {
        if (buffer[i] == '\n') return text;
        if (text.size() < kKeyboardLineLimit) text.push_back(buffer[i]);
      }
    }
  }

 private:
  unsigned char ReadByte() {
    for (;;) {
      unsigned char byte = 0;
      const ssize_t got = read(fd_, &byte, 1);
      if (got == 1) return byte;
      if (got == 0) ThrowReadError(kEndOfInput);
      if (errno != EINTR) ThrowReadError(errno);
    }
  }

  // A byte that arrives within the sequence wait; nothing when none does.
  std::optional<unsigned char> ReadByteSoon() {
    pollfd waiting{fd_, POLLIN, 0};
    for (;;) {
      const int ready = poll(&waiting, 1, kEscapeSequenceWaitMs);
      if (ready > 0) return ReadByte();
      if (ready == 0) return std::nullopt;
      if (errno != EINTR) ThrowReadError(errno);
    }
  }

  // After an ESC: the key it starts. An extended key gives kExtendedKey with its
  // scan code kept for the next read; a lone ESC gives ESC; ESC and another byte
  // give ESC, the byte being the next key; a sequence of no known key gives
  // nothing, and the next key is awaited.
  std::optional<std::uint8_t> ReadEscapeSequence() {
    const std::optional<unsigned char> introducer = ReadByteSoon();
    if (!introducer) return kKeyEscape;
    if (*introducer != '[' && *introducer != 'O') {
      pending_.push_back(static_cast<char>(*introducer));
      return kKeyEscape;
    }
    std::optional<std::uint8_t> scan;
    std::string parameters;
    for (;;) {
      const std::optional<unsigned char> byte = ReadByteSoon();
      if (!byte) return std::nullopt;
      const char c = static_cast<char>(*byte);
      if (*introducer == '[' && parameters.empty() && c == '[') {
        const std::optional<unsigned char> key = ReadByteSoon();
        if (key) scan = ScanCodeOfConsoleFunctionKey(static_cast<char>(*key));
        break;
      }
      if (*byte >= 0x20 && *byte <= 0x3F) {  // parameters and intermediates
        if (parameters.size() >= kLongestSequence) return std::nullopt;
        parameters.push_back(c);
        continue;
      }
      if (c == '~') {
        int number = 0;
        for (std::size_t i = 0;
             i < parameters.size() && parameters[i] >= '0' && parameters[i] <= '9' && number < 1000;
             ++i) {
          number = number * 10 + (parameters[i] - '0');
        }
        scan = ScanCodeOfNumber(number);
      } else {
        scan = ScanCodeOfFinal(c);
      }
      break;
    }
    if (!scan) return std::nullopt;
    pending_.push_back(static_cast<char>(*scan));
    return kExtendedKey;
  }

  int fd_;
  // Codes already read that are the next keys: a scan code, or a byte after ESC.
  std::string pending_;
};

// Bytes from a pipe or a file. CR, LF and CR LF each end a line or are one Enter.
class StreamKeyboard : public Keyboard {
 public:
  explicit StreamKeyboard(int fd) : fd_(fd) {}

  std::uint8_t ReadKey() override {
    for (;;) {
      const int byte = NextByte();
      if (byte < 0) ThrowReadError(kEndOfInput);
      if (SkipsLineFeed(byte)) continue;
      if (byte == '\r') {
        afterCarriageReturn_ = true;
        return kKeyEnter;
      }
      if (byte == '\n') return kKeyEnter;
      return static_cast<std::uint8_t>(byte);
    }
  }

  std::string ReadLine() override {
    std::string text;
    bool typed = false;
    for (;;) {
      const int byte = NextByte();
      if (byte < 0) {
        if (typed) return text;
        ThrowReadError(kEndOfInput);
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

 private:
  // True for the LF of a CR LF pair whose CR has been read already.
  bool SkipsLineFeed(int byte) {
    const bool skip = afterCarriageReturn_ && byte == '\n';
    afterCarriageReturn_ = false;
    return skip;
  }

  // The next byte, or -1 at the end of the input.
  int NextByte() {
    if (next_ == buffer_.size()) {
      buffer_.resize(4096);
      next_ = 0;
      ssize_t got;
      do {
        got = read(fd_, buffer_.data(), buffer_.size());
      } while (got < 0 && errno == EINTR);
      if (got < 0) {
        const int error = errno;
        buffer_.clear();
        ThrowReadError(error);
      }
      buffer_.resize(static_cast<std::size_t>(got));
      if (got == 0) return -1;
    }
    return static_cast<unsigned char>(buffer_[next_++]);
  }

  int fd_;
  std::string buffer_;
  std::size_t next_ = 0;
  bool afterCarriageReturn_ = false;
};

// Standard input closed: every read fails, so that a file later opened under
// the same descriptor number is never read as keys.
class ClosedKeyboard : public Keyboard {
 public:
  std::uint8_t ReadKey() override { ThrowReadError(EBADF); }
  std::string ReadLine() override { ThrowReadError(EBADF); }
};

}  // namespace

std::unique_ptr<Keyboard> MakeKeyboard(int fd) {
  if (fcntl(fd, F_GETFD) == -1) return std::make_unique<ClosedKeyboard>();
  if (isatty(fd) == 1) return std::make_unique<TerminalKeyboard>(fd);
  return std::make_unique<StreamKeyboard>(fd);
}

std::unique_ptr<Keyboard> MakeStandardInputKeyboard() { return MakeKeyboard(STDIN_FILENO); }

void InstallInterruptHandlers() {
  g_stdoutIsTerminal = isatty(STDOUT_FILENO) == 1 ? 1 : 0;
  struct sigaction action {};
  action.sa_handler = EndOnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;
  for (int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    struct sigaction previous {};
    // A signal ignored when the program started stays ignored, as shells expect.
    if (sigaction(signalNumber, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) {
      continue;
    }
    sigaction(signalNumber, &action, nullptr);
  }
}

}  // namespace veldrank
