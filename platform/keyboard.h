// The keyboard: single keys without echo, as the PC delivers them (a byte, or an
// extended key as 0 followed by its scan code), and whole lines with line editing.
// The end of input is a read error: it never reads as a key or an empty line.
#ifndef VELDRANK_PLATFORM_KEYBOARD_H_
#define VELDRANK_PLATFORM_KEYBOARD_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace veldrank {

/// The most characters of a typed line that are kept.
inline constexpr std::size_t kKeyboardLineLimit = 255;

/// Key codes as the PC keyboard gives them.
inline constexpr std::uint8_t kKeyBackspace = 8;
inline constexpr std::uint8_t kKeyEnter = 13;
inline constexpr std::uint8_t kKeyEscape = 27;
/// The first code of an extended key; its scan code is the next key read.
inline constexpr std::uint8_t kExtendedKey = 0;

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  /// Waits for one key and returns its code without echoing it: a byte 1-255, or
  /// kExtendedKey, after which the next call returns the key's scan code.
  /// Throws RunStop when the input has ended or cannot be read.
  virtual std::uint8_t ReadKey() = 0;
  /// Reads one line with the terminal's own editing and returns it without its
  /// line end, cut to kKeyboardLineLimit characters. A scan code still waiting
  /// from ReadKey stays for the next ReadKey. Throws RunStop when the input
  /// has ended before anything was typed, or cannot be read.
  virtual std::string ReadLine() = 0;
};

/// The keyboard on the C library's descriptor `fd`, chosen by what it is. A
/// terminal or console: keys without echo, one at a time, from the first key
/// read until a line is read or the keyboard is destroyed, so that keys typed
/// ahead stay unechoed and intact; cursor and function keys become extended
/// keys, Backspace 8, Enter 13; Ctrl-C ends the program as an ending signal
/// does. A line is read with the system's own editing and echo, after which the
/// mode found is put back. Anything else (a pipe, a file): its bytes as keys and
/// lines, where CR, LF or CR LF is one Enter or line end. A descriptor that is
/// not open fails every read. Making the keyboard changes nothing: a run that
/// reads no key leaves the terminal untouched. Each system's form
/// (posix/keyboard.cpp, windows/keyboard.cpp) says how it does this.
std::unique_ptr<Keyboard> MakeKeyboard(int fd);

/// MakeKeyboard of standard input.
std::unique_ptr<Keyboard> MakeStandardInputKeyboard();

}  // namespace veldrank

#endif  // VELDRANK_PLATFORM_KEYBOARD_H_
