// The console on a stdio stream, on Windows. A console whose virtual-terminal
// mode can be switched on shows the same ANSI escape sequences as a POSIX
// terminal, and gets its mode back when the console goes; output that is
// redirected (a log file, a pipe), or a console without that mode, gets only
// the text. Line ends are the stream's: CR LF in a file, as Windows keeps text.
#include <io.h>
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ansi_console.h"
#include "platform/console.h"
#include "platform/windows/console_state.h"

namespace veldrank {

namespace {

// The modes to put back; each handle is set before its flag, the flag cleared first.
struct SavedModes {
  HANDLE output = nullptr;
  DWORD outputMode = 0;
  std::atomic<bool> outputChanged{false};
  HANDLE input = nullptr;
  DWORD inputMode = 0;
  std::atomic<bool> inputChanged{false};
};
SavedModes g_modes;

// The console's mode found is put back when the console goes.
class WindowsStreamConsole : public AnsiStreamConsole {
 public:
  WindowsStreamConsole(std::FILE* stream, HANDLE console, DWORD foundMode, bool escapes)
      : AnsiStreamConsole(stream, escapes),
        stream_(stream),
        console_(console),
        foundMode_(foundMode) {}
  ~WindowsStreamConsole() override {
    if (!escapes()) return;
    std::fflush(stream_);
    ForgetOutputMode();
    SetConsoleMode(console_, foundMode_);
  }
  WindowsStreamConsole(const WindowsStreamConsole&) = delete;
  WindowsStreamConsole& operator=(const WindowsStreamConsole&) = delete;

 private:
  std::FILE* stream_;
  HANDLE console_;
  DWORD foundMode_;
};

}  // namespace

void RememberOutputMode(HANDLE console, DWORD found) {
  g_modes.output = console;
  g_modes.outputMode = found;
  g_modes.outputChanged.store(true);
}

void ForgetOutputMode() { g_modes.outputChanged.store(false); }

void RememberInputMode(HANDLE console, DWORD found) {
  g_modes.input = console;
  g_modes.inputMode = found;
  g_modes.inputChanged.store(true);
}

void ForgetInputMode() { g_modes.inputChanged.store(false); }

void RestoreConsoleModes() {
  if (g_modes.inputChanged.exchange(false)) SetConsoleMode(g_modes.input, g_modes.inputMode);
  if (g_modes.outputChanged.exchange(false)) {
    DWORD written = 0;
    WriteFile(g_modes.output, kAnsiReset.data(), static_cast<DWORD>(kAnsiReset.size()), &written,
              nullptr);
    SetConsoleMode(g_modes.output, g_modes.outputMode);
  }
}

std::unique_ptr<Console> MakeStreamConsole(std::FILE* stream) {
  const int fd = _fileno(stream);
  const intptr_t handle = fd >= 0 ? _get_osfhandle(fd) : -1;
  // -2: the stream has no system handle (a program started without a console).
  HANDLE console =
      handle == -1 || handle == -2 ? INVALID_HANDLE_VALUE : reinterpret_cast<HANDLE>(handle);
  DWORD found = 0;
  bool escapes = false;
  if (console != INVALID_HANDLE_VALUE && GetConsoleMode(console, &found)) {
    const DWORD wanted = found | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING;
    if (wanted == found || SetConsoleMode(console, wanted)) {
      RememberOutputMode(console, found);
      escapes = true;
    }
  }
  return std::make_unique<WindowsStreamConsole>(stream, console, found, escapes);
}

}  // namespace veldrank
