// How the Windows console's key events become the PC's key codes, apart from
// the keyboard so that it can be tested without a console.
#ifndef VELDRANK_PLATFORM_WINDOWS_KEYBOARD_H_
#define VELDRANK_PLATFORM_WINDOWS_KEYBOARD_H_

#include <windows.h>

#include <string>

namespace veldrank {

/// The codes that one key event gives, as the PC's keyboard gave them, in the
/// order they are read: a character key its byte in the code page (Enter 13,
/// Backspace 8, Esc 27); a key without a character, or a character typed with
/// Alt, 0 and its scan code (Up 0 72, F1 0 59); each as often as the event
/// repeats. A released key gives nothing, except the Alt key ending an Alt and
/// number-pad entry, which gives the character entered; so do Shift, Ctrl, Alt,
/// the lock keys and the Windows keys on their own.
std::string PcKeyCodes(const KEY_EVENT_RECORD& event, unsigned codePage);

}  // namespace veldrank

#endif  // VELDRANK_PLATFORM_WINDOWS_KEYBOARD_H_
