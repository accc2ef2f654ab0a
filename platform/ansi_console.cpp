#include "platform/ansi_console.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace veldrank {
namespace {

// ANSI colour digit of each PC colour 0-7 (black, blue, green, cyan, red,
// magenta, brown, light grey); colours 8-15 are the same ones bright.
constexpr char kAnsiDigit[8] = {'0', '4', '2', '6', '1', '5', '3', '7'};

}  // namespace

void AnsiStreamConsole::Write(std::string_view text) {
  if (!text.empty()) std::fwrite(text.data(), 1, text.size(), stream_);
}

void AnsiStreamConsole::SetForeground(int colour) {
  if (!escapes_ || colour < 0 || colour > 15) return;
  // Intensity, blink off, foreground: the background is left as it is.
  std::string sequence = colour >= 8 ? "\033[1;25;3" : "\033[22;25;3";
  sequence += kAnsiDigit[colour & 7];
  sequence += 'm';
  Write(sequence);
}

void AnsiStreamConsole::EndLine() { Write("\n"); }

void AnsiStreamConsole::ClearScreen() {
  if (escapes_) Write("\033[2J\033[H");
}

void AnsiStreamConsole::RestoreColours() {
  if (escapes_) Write(kAnsiReset);
}

void AnsiStreamConsole::Flush() { std::fflush(stream_); }

}  // namespace veldrank
