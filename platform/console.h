// The screen. Text is written at the cursor in the current foreground colour
// (1-15 of the 16-colour PC palette); only the foreground ever changes.
#ifndef VELDRANK_PLATFORM_CONSOLE_H_
#define VELDRANK_PLATFORM_CONSOLE_H_

#include <cstdio>
#include <memory>
#include <string_view>

namespace veldrank {

class Console {
 public:
  virtual ~Console() = default;
  /// Writes the bytes at the cursor in the current colour.
  virtual void Write(std::string_view text) = 0;
  /// Sets the foreground colour (0-15 of the PC palette) and clears blinking.
  virtual void SetForeground(int colour) = 0;
  /// Ends the line: the cursor goes to the start of the next one.
  virtual void EndLine() = 0;
  /// Clears the screen and puts the cursor at its top left corner.
  virtual void ClearScreen() = 0;
  /// Restores the colours that were in force when the program started.
  virtual void RestoreColours() = 0;
  /// Makes everything written so far visible.
  virtual void Flush() = 0;
};

/// A console on the stream: escape sequences when it is a terminal, the text
/// alone (no colour or clear-screen sequences) when it is anything else.
std::unique_ptr<Console> MakeStreamConsole(std::FILE* stream);

}  // namespace veldrank

#endif  // VELDRANK_PLATFORM_CONSOLE_H_
