// Keys and lines from a terminal or from a pipe. For keys a terminal is in raw
// mode (no echo, one byte at a time; Ctrl-C raises SIGINT, the suspend and quit
// keys are plain keys), and the escape sequences of cursor and function keys
// become the PC's codes; a line is read in canonical mode with echo. A
// terminal's mode is changed only by reads and always put back as it was
// found: after a line, when the keyboard goes, and by the signal handlers when
// a signal ends the program.
#include "platform/keyboard.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/ending_signals.h"
#include "platform/errors.h"
#include "platform/stream_keyboard.h"

namespace veldrank {

namespace {

// How long the rest of an escape sequence may take to follow its ESC; a lone
// ESC key is delivered after this wait.
constexpr int kEscapeSequenceWaitMs = 100;
// Longer sequences than this are no key this keyboard knows; they are swallowed.
constexpr std::size_t kLongestSequence = 16;
constexpr cc_t kCtrlC = 3;
constexpr unsigned char kDelete = 127;
// The terminal's mode: changed by Enter, put back as it was found by PutBack,
// by the destructor, and by the signal handlers while it is changed.
class TerminalMode {
 public:
  explicit TerminalMode(int fd) : fd_(fd) {}
  ~TerminalMode() { PutBack(); }
  TerminalMode(const TerminalMode&) = delete;
  TerminalMode& operator=(const TerminalMode&) = delete;

  /// Switches to the mode that `modeFor` makes of the mode found. Throws
  /// RunStop when the terminal's mode cannot be read or set.
  void Enter(termios (*modeFor)(termios found)) {
    if (!changed_) {
      if (tcgetattr(fd_, &found_) != 0) ThrowKeyboardError(errno);
      changed_ = true;
    }
    const termios mode = modeFor(found_);
    // Known to the signal handlers before it is set, so that a stop or an end
    // in between still finds the terminal's modes.
    RememberTerminalModes(fd_, found_, mode);
    if (tcsetattr(fd_, TCSANOW, &mode) != 0) {
      const int error = errno;
      PutBack();
      ThrowKeyboardError(error);
    }
  }

  void PutBack() {
    if (!changed_) return;
    tcsetattr(fd_, TCSANOW, &found_);
    ForgetTerminalModes();
    changed_ = false;
  }

 private:
  int fd_;
  bool changed_ = false;
  termios found_{};
};

// One byte at a time, no echo, Enter as CR, no flow control. Ctrl-C still
// raises SIGINT; the suspend and quit keys are plain keys here.
termios RawMode(termios mode) {
  mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
  mode.c_lflag |= ISIG;
  mode.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON);
  mode.c_cc[VINTR] = kCtrlC;
  mode.c_cc[VQUIT] = _POSIX_VDISABLE;
  mode.c_cc[VSUSP] = _POSIX_VDISABLE;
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

struct SequenceKey {
  int key;  // the final byte of "\033[A" or "\033OP", or the number of "\033[5~"
  std::uint8_t scanCode;
};
constexpr SequenceKey kFinalBytes[] = {
    {'A', 72}, {'B', 80}, {'C', 77}, {'D', 75},  // Up, Down, Right, Left
    {'H', 71}, {'F', 79},                        // Home, End
    {'P', 59}, {'Q', 60}, {'R', 61}, {'S', 62},  // F1 to F4
};
constexpr SequenceKey kNumbers[] = {
    {1, 71},  {7, 71},  {4, 79},  {8, 79},             // Home, End
    {2, 82},  {3, 83},  {5, 73},  {6, 81},             // Insert, Delete, Page Up, Page Down
    {11, 59}, {12, 60}, {13, 61}, {14, 62}, {15, 63},  // F1 to F5
    {17, 64}, {18, 65}, {19, 66}, {20, 67}, {21, 68},  // F6 to F10
};

std::optional<std::uint8_t> ScanCodeOf(std::span<const SequenceKey> keys, int key) {
  for (const SequenceKey& entry : keys) {
    if (entry.key == key) return entry.scanCode;
  }
  return std::nullopt;
}

// The number that the digits at the start of a sequence's parameters make ("5"
// of "5;2"), read no further once it reaches 1000, beyond every key's number.
int LeadingNumber(std::string_view parameters) {
  int number = 0;
  for (const char c : parameters) {
    if (c < '0' || c > '9' || number >= 1000) break;
    number = number * 10 + (c - '0');
  }
  return number;
}

// The scan code of the Linux console's "\033[[A" to "\033[[E" (F1 to F5).
std::optional<std::uint8_t> ScanCodeOfConsoleFunctionKey(char final) {
  if (final < 'A' || final > 'E') return std::nullopt;
  return static_cast<std::uint8_t>(59 + (final - 'A'));
}

class TerminalKeyboard : public Keyboard {
 public:
  explicit TerminalKeyboard(int fd) : fd_(fd), mode_(fd) {}

  // From the first key on, the terminal stays in raw mode until a line is read,
  // so that keys typed ahead are neither echoed nor edited by the terminal.
  std::uint8_t ReadKey() override {
    if (!pending_.empty()) {
      const std::uint8_t code = static_cast<std::uint8_t>(pending_.front());
      pending_.erase(0, 1);
      return code;
    }
    if (!raw_) {
      mode_.Enter(RawMode);
      raw_ = true;
    }
    for (;;) {
      const unsigned char byte = ReadByte();
      if (byte == kDelete) return kKeyBackspace;
      if (byte != kKeyEscape) return byte;
      if (std::optional<std::uint8_t> key = ReadEscapeSequence()) return *key;
    }
  }

  std::string ReadLine() override {
    raw_ = false;
    mode_.Enter(LineMode);
    LineRead done(mode_);
    std::string text;
    bool typed = false;
    for (;;) {
      char buffer[256];
      const ssize_t got = read(fd_, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) ThrowKeyboardError(errno);
      // End of input: a line ended by it alone counts, nothing typed is the end.
      if (got == 0) {
        if (typed) return text;
        ThrowKeyboardError(kEndOfInputError);
      }
      typed = true;
      for (ssize_t i = 0; i < got; ++i) {
        // A CR comes only from keys typed ahead while the terminal was raw.
        if (buffer[i] == '\n' || buffer[i] == '\r') return text;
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
      if (got == 0) ThrowKeyboardError(kEndOfInputError);
      if (errno != EINTR) ThrowKeyboardError(errno);
    }
  }

  // A byte that arrives within the sequence wait; nothing when none does.
  std::optional<unsigned char> ReadByteSoon() {
    pollfd waiting{fd_, POLLIN, 0};
    for (;;) {
      const int ready = poll(&waiting, 1, kEscapeSequenceWaitMs);
      if (ready > 0) return ReadByte();
      if (ready == 0) return std::nullopt;
      if (errno != EINTR) ThrowKeyboardError(errno);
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
      scan =
          c == '~' ? ScanCodeOf(kNumbers, LeadingNumber(parameters)) : ScanCodeOf(kFinalBytes, c);
      break;
    }
    if (!scan) return std::nullopt;
    pending_.push_back(static_cast<char>(*scan));
    return kExtendedKey;
  }

  // Puts the mode found back when a line read ends, also by an error.
  struct LineRead {
    explicit LineRead(TerminalMode& mode) : mode_(mode) {}
    ~LineRead() { mode_.PutBack(); }
    TerminalMode& mode_;
  };

  int fd_;
  TerminalMode mode_;
  bool raw_ = false;
  // Codes already read that are the next keys: a scan code, or a byte after ESC.
  std::string pending_;
};

// Bytes from a pipe or a file.
class DescriptorKeyboard : public ByteStreamKeyboard {
 public:
  explicit DescriptorKeyboard(int fd) : fd_(fd) {}

 protected:
  int ReadBytes(char* buffer, std::size_t size, std::size_t* got) override {
    for (;;) {
      const ssize_t n = read(fd_, buffer, size);
      if (n >= 0) {
        *got = static_cast<std::size_t>(n);
        return 0;
      }
      if (errno != EINTR) return errno;
    }
  }

 private:
  int fd_;
};

}  // namespace

std::unique_ptr<Keyboard> MakeKeyboard(int fd) {
  // Standard input closed: every read fails, so that a file later opened under
  // the same descriptor number is never read as keys.
  if (fcntl(fd, F_GETFD) == -1) return MakeFailingKeyboard(EBADF);
  if (isatty(fd) == 1) return std::make_unique<TerminalKeyboard>(fd);
  return std::make_unique<DescriptorKeyboard>(fd);
}

std::unique_ptr<Keyboard> MakeStandardInputKeyboard() { return MakeKeyboard(STDIN_FILENO); }

}  // namespace veldrank
