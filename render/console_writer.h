// All screen output: colour texts written piece by piece, the screen colour
// changing at each code. No colour is set at the start of a write or restored at
// its end; nothing is buffered between calls.
#ifndef VELDRANK_RENDER_CONSOLE_WRITER_H_
#define VELDRANK_RENDER_CONSOLE_WRITER_H_

#include <cstdint>
#include <string_view>

namespace veldrank {

class Console;

/// Writes the colour text (its first 255 characters) at the cursor: each code sets
/// the foreground to its colour; any other backtick pair and a trailing backtick
/// are dropped. No line end.
void WriteColour(Console& console, std::string_view text);

/// WriteColour, then ends the line.
void WriteColourLine(Console& console, std::string_view text);

/// Writes `count` line ends; 0 writes nothing.
void BlankLines(Console& console, std::uint8_t count);

/// "Yes" for a set flag, "No " (three characters wide too) for a clear one.
std::string_view YesNoText(bool flag);

}  // namespace veldrank

#endif  // VELDRANK_RENDER_CONSOLE_WRITER_H_
