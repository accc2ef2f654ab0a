// Interactive runs of the built program for whole-program tests: in a new
// pseudo-terminal, typed at like a sysop would (a key only once the program waits
// for one), or with standard input fed from a pipe. Header only, beside harness.h.
#ifndef VELDRANK_TESTS_E2E_TERMINAL_SESSION_H_
#define VELDRANK_TESTS_E2E_TERMINAL_SESSION_H_

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace veldrank::e2e {

/// The exit code of a finished child; 128 + the signal's number when a signal ended it.
inline int ExitCodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

/// Terminal output as text: escape sequences removed, CR LF as one line end.
inline std::string ScreenText(std::string_view output) {
  std::string text;
  for (std::size_t i = 0; i < output.size(); ++i) {
    const char c = output[i];
    if (c == '\033' && i + 1 < output.size() && output[i + 1] == '[') {
      i += 2;
      while (i < output.size() && !(output[i] >= 0x40 && output[i] <= 0x7E)) ++i;
      continue;
    }
    if (c == '\r' && i + 1 < output.size() && output[i + 1] == '\n') continue;
    text.push_back(c);
  }
  return text;
}

/// ScreenText split into lines; a last piece without a line end counts as a line.
inline std::vector<std::string> ScreenLines(std::string_view output) {
  const std::string text = ScreenText(output);
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

class TerminalSession {
 public:
  /// Starts `program` with the arguments in a new pseudo-terminal of 80 by 25,
  /// as its controlling terminal, from the directory `cwd`.
  /// Throws std::runtime_error when the terminal or the process cannot be made.
  TerminalSession(const std::string& program, const std::vector<std::string>& args,
                  const std::string& cwd) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) Fail("openpty");
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    if (tcgetattr(slave_, &found_) != 0) Fail("tcgetattr");
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    child_ = fork();
    if (child_ < 0) Fail("fork");
    if (child_ == 0) {
      if (setsid() < 0 || ioctl(slave_, TIOCSCTTY, 0) != 0 || dup2(slave_, STDIN_FILENO) < 0 ||
          dup2(slave_, STDOUT_FILENO) < 0 || dup2(slave_, STDERR_FILENO) < 0 ||
          chdir(cwd.c_str()) != 0) {
        _exit(126);
      }
      if (slave_ > STDERR_FILENO) close(slave_);
      execv(program.c_str(), argv.data());
      _exit(127);
    }
  }
  ~TerminalSession() {
    if (child_ > 0 && !exited_) {
      kill(child_, SIGKILL);
      int status = 0;
      waitpid(child_, &status, 0);
    }
    close(master_);
    close(slave_);
  }
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  /// Everything the program has written so far, escape sequences included.
  const std::string& output() const { return output_; }
  /// The terminal's mode when the session started, and its mode now.
  const termios& foundMode() const { return found_; }
  termios Mode() const {
    termios mode{};
    tcgetattr(slave_, &mode);
    return mode;
  }
  bool ModeIsAsFound() const {
    const termios now = Mode();
    return now.c_iflag == found_.c_iflag && now.c_oflag == found_.c_oflag &&
           now.c_cflag == found_.c_cflag && now.c_lflag == found_.c_lflag &&
           std::memcmp(now.c_cc, found_.c_cc, sizeof now.c_cc) == 0;
  }

  /// Reads output until `text` appears on the screen (ScreenText) after the
  /// previous match; the next wait looks only after this one. False when it has
  /// not appeared within the time.
  bool WaitFor(std::string_view text, std::chrono::seconds limit = std::chrono::seconds(30)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
      const std::size_t at = ScreenText(output_).find(text, seen_);
      if (at != std::string::npos) {
        seen_ = at + text.size();
        return true;
      }
      if (!ReadSome(deadline)) return false;
    }
  }

  /// Types keys once the terminal is in raw mode, as it is while the program
  /// waits for a key, so that the bytes reach it as a terminal emulator sends
  /// them: the terminal handles typed bytes in the mode it is in when they arrive.
  void PressKeys(std::string_view bytes) {
    WaitForMode(false);
    Type(bytes);
  }

  /// Waits (at most 30 seconds) until the program waits for a key: the terminal is raw.
  void WaitUntilRaw() const { WaitForMode(false); }

  /// Sends the program a signal.
  void Signal(int signalNumber) const { kill(child_, signalNumber); }

  /// Sets the terminal's mode, as a shell does when it takes the terminal back.
  void SetMode(const termios& mode) const { tcsetattr(slave_, TCSANOW, &mode); }

  /// Types a line and Enter once the terminal edits lines; its own line editing
  /// takes them.
  void TypeLine(std::string_view text) {
    TypeAtLinePrompt(text);
    Type("\r");
  }

  /// Types `text` at a line prompt without Enter (Ctrl-D there ends the input:
  /// an Enter after it would be echoed after whatever the program writes next).
  void TypeAtLinePrompt(std::string_view text) {
    WaitForMode(true);
    Type(text);
  }

  /// Waits for the program to end, reading the rest of its output. Returns its
  /// exit code (128 + the signal's number after a signal), -1 after the time limit.
  int WaitForExit(std::chrono::seconds limit = std::chrono::seconds(30)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
      int status = 0;
      const pid_t done = waitpid(child_, &status, WNOHANG);
      if (done == child_) {
        exited_ = true;
        while (ReadSome(std::chrono::steady_clock::now() + std::chrono::milliseconds(100))) {
        }
        return ExitCodeOf(status);
      }
      if (std::chrono::steady_clock::now() >= deadline) return -1;
      ReadSome(std::chrono::steady_clock::now() + std::chrono::milliseconds(50));
    }
  }

 private:
  [[noreturn]] static void Fail(const char* what) {
    throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
  }

  // Waits (at most 30 seconds) until the terminal edits lines, or is raw.
  void WaitForMode(bool editing) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (((Mode().c_lflag & ICANON) != 0) != editing &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  void Type(std::string_view bytes) const {
    while (!bytes.empty()) {
      const ssize_t put = write(master_, bytes.data(), bytes.size());
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) Fail("typing");
      bytes.remove_prefix(static_cast<std::size_t>(put));
    }
  }

  // Appends what arrives before the deadline; false when nothing did.
  bool ReadSome(std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd waiting{master_, POLLIN, 0};
    const int ready = poll(&waiting, 1, left.count() > 0 ? static_cast<int>(left.count()) : 0);
    if (ready <= 0) return false;
    char buffer[4096];
    const ssize_t got = read(master_, buffer, sizeof buffer);
    if (got <= 0) return false;
    output_.append(buffer, static_cast<std::size_t>(got));
    return true;
  }

  int master_ = -1;
  int slave_ = -1;
  termios found_{};
  pid_t child_ = -1;
  bool exited_ = false;
  std::string output_;
  std::size_t seen_ = 0;  // in ScreenText of the output
};

struct PipedRun {
  int exitCode = -1;
  /// Standard output and standard error, as written.
  std::string out;
};

/// Runs `program` from `cwd` with `input` as the whole of its standard input (a
/// pipe closed after it) and standard output and error into one pipe.
/// Throws std::runtime_error when the pipes or the process cannot be made.
inline PipedRun RunWithInput(const std::string& program, const std::vector<std::string>& args,
                             const std::string& cwd, std::string_view input) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  int in[2];
  int out[2];
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) {
    throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
  }
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
  if (child == 0) {
    if (dup2(in[0], STDIN_FILENO) < 0 || dup2(out[1], STDOUT_FILENO) < 0 ||
        dup2(out[1], STDERR_FILENO) < 0 || chdir(cwd.c_str()) != 0) {
      _exit(126);
    }
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  // The input is small: it fits into the pipe before the program reads it.
  [[maybe_unused]] const ssize_t put = write(in[1], input.data(), input.size());
  close(in[1]);
  PipedRun result;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  pollfd waiting{out[0], POLLIN, 0};
  while (std::chrono::steady_clock::now() < deadline) {
    if (poll(&waiting, 1, 100) <= 0) continue;
    char buffer[4096];
    const ssize_t got = read(out[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    result.out.append(buffer, static_cast<std::size_t>(got));
  }
  close(out[0]);
  if (std::chrono::steady_clock::now() >= deadline) kill(child, SIGKILL);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  result.exitCode = ExitCodeOf(status);
  return result;
}

}  // namespace veldrank::e2e

#endif  // VELDRANK_TESTS_E2E_TERMINAL_SESSION_H_
