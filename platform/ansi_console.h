// The console on a stdio stream, the same on every system that shows ANSI
// escape sequences: colours and clearing as escape sequences when the stream
// shows them (a terminal, a console in virtual-terminal mode), the text alone
// when it is anything else (a log file, a pipe).
#ifndef VELDRANK_PLATFORM_ANSI_CONSOLE_H_
#define VELDRANK_PLATFORM_ANSI_CONSOLE_H_

#include <cstdio>
#include <string_view>

#include "platform/console.h"

namespace veldrank {

class AnsiStreamConsole : public Console {
 public:
  AnsiStreamConsole(std::FILE* stream, bool escapes) : stream_(stream), escapes_(escapes) {}

  void Write(std::string_view text) override;
  void SetForeground(int colour) override;
  void EndLine() override;
  void ClearScreen() override;
  void RestoreColours() override;
  void Flush() override;

 protected:
  bool escapes() const { return escapes_; }

 private:
  std::FILE* stream_;
  bool escapes_;
};

/// The sequence that puts the colours back as they were when the program started.
inline constexpr std::string_view kAnsiReset = "\033[0m";

}  // namespace veldrank

#endif  // VELDRANK_PLATFORM_ANSI_CONSOLE_H_
