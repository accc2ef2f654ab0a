// The console on a stdio stream. On a terminal, colours and clearing are ANSI/VT
// escape sequences; on anything else (a log file, a pipe) only the text and "\n"
// line ends are written, so that logs stay readable.
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "platform/console.h"

namespace veldrank {

namespace {

// ANSI colour digit of each PC colour 0-7 (black, blue, green, cyan, red,
// magenta, brown, light grey); colours 8-15 are the same ones bright.
constexpr char kAnsiDigit[8] = {'0', '4', '2', '6', '1', '5', '3', '7'};

class StreamConsole : public Console {
 public:
  StreamConsole(std::FILE* stream, bool terminal) : stream_(stream), terminal_(terminal) {}

  void Write(std::string_view text) override {
    if (!text.empty()) std::fwrite(text.data(), 1, text.size(), stream_);
  }

  void SetForeground(int colour) override {
    if (!terminal_ || colour < 0 || colour > 15) return;
    // Intensity, blink off, foreground: the background is left as it is.
    std::string sequence = colour >= 8 ? "\033[1;25;3" : "\033[22;25;3";
    sequence += kAnsiDigit[colour & 7];
    sequence += 'm';
    Write(sequence);
  }

  void EndLine() override { Write("\n"); }

  void ClearScreen() override {
    if (terminal_) Write("\033[2J\033[H");
  }

  void RestoreColours() override {
    if (terminal_) Write("\033[0m");
  }

  void Flush() override { std::fflush(stream_); }

 private:
  std::FILE* stream_;
  bool terminal_;
};

}  // namespace

std::unique_ptr<Console> MakeStreamConsole(std::FILE* stream) {
  const int fd = fileno(stream);
  return std::make_unique<StreamConsole>(stream, fd >= 0 && isatty(fd) == 1);
}

}  // namespace veldrank
