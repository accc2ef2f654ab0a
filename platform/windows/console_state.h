// The console modes found at start, kept for the console-control handler: it
// runs on a thread of its own when Ctrl-C or Ctrl-Break ends the program, and
// puts back whatever the console and the keyboard had changed.
#ifndef VELDRANK_PLATFORM_WINDOWS_CONSOLE_STATE_H_
#define VELDRANK_PLATFORM_WINDOWS_CONSOLE_STATE_H_

#include <windows.h>

namespace veldrank {

/// Remembers the mode that the output console had before it was changed.
void RememberOutputMode(HANDLE console, DWORD found);
/// The output console's mode is back as found (or about to be put back).
void ForgetOutputMode();
/// Remembers the mode that the input console had before it was changed.
void RememberInputMode(HANDLE console, DWORD found);
void ForgetInputMode();
/// Puts back the remembered modes, resetting the colours first when the output
/// shows escape sequences. Safe on any thread.
void RestoreConsoleModes();

}  // namespace veldrank

#endif  // VELDRANK_PLATFORM_WINDOWS_CONSOLE_STATE_H_
