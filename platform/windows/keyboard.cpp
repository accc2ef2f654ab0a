// Keys and lines on Windows. From a console: single keys are its key events,
// read one at a time without echo, and a line is read with the console's own
// editing; both become bytes of the OEM code page, as paths do. The console's
// input mode is changed only by reads and put back as it was found (after a
// line, when the keyboard goes, and by the control handler when Ctrl-C ends
// the program). From a pipe or a file: its bytes, as on every system.
#include "platform/windows/keyboard.h"

#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/keyboard.h"
#include "platform/stream_keyboard.h"
#include "platform/windows/console_state.h"
#include "platform/windows/errors.h"
#include "platform/windows/text.h"

namespace veldrank {

namespace {

constexpr char kCtrlZ = 0x1A;
constexpr DWORD kLineModes = ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT;
// Key events only: no window, mouse or escape-sequence input.
constexpr DWORD kEventModes =
    ENABLE_WINDOW_INPUT | ENABLE_MOUSE_INPUT | ENABLE_VIRTUAL_TERMINAL_INPUT;

bool IsModifierOrLockKey(WORD virtualKey) {
  switch (virtualKey) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_LSHIFT:
    case VK_RSHIFT:
    case VK_LCONTROL:
    case VK_RCONTROL:
    case VK_LMENU:
    case VK_RMENU:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
    case VK_LWIN:
    case VK_RWIN:
    case VK_APPS:
      return true;
    default:
      return false;
  }
}

// The character as one byte of the code page; nothing for one it cannot hold.
std::string ByteOf(wchar_t character, unsigned codePage) {
  char bytes[8];
  BOOL substituted = FALSE;
  // UTF-8 takes neither flag nor substitution report; it holds only ASCII in one byte.
  const bool utf8 = codePage == CP_UTF8;
  const int length =
      WideCharToMultiByte(codePage, utf8 ? 0 : WC_NO_BEST_FIT_CHARS, &character, 1, bytes,
                          sizeof bytes, nullptr, utf8 ? nullptr : &substituted);
  if (length != 1 || substituted) return std::string();
  return std::string(1, bytes[0]);
}

// The console's input mode: changed by Enter, put back as it was found by
// PutBack, by the destructor, and by the control handler while it is changed.
class InputMode {
 public:
  explicit InputMode(HANDLE console) : console_(console) {}
  ~InputMode() { PutBack(); }
  InputMode(const InputMode&) = delete;
  InputMode& operator=(const InputMode&) = delete;

  /// Switches to the mode that `modeFor` makes of the mode found. Throws
  /// RunStop when the console's mode cannot be read or set.
  void Enter(DWORD (*modeFor)(DWORD found)) {
    if (!changed_) {
      if (!GetConsoleMode(console_, &found_)) ThrowKeyboardError(ErrnoOfLastWindowsError());
      RememberInputMode(console_, found_);
      changed_ = true;
    }
    if (!SetConsoleMode(console_, modeFor(found_))) {
      const int error = ErrnoOfLastWindowsError();
      PutBack();
      ThrowKeyboardError(error);
    }
  }

  void PutBack() {
    if (!changed_) return;
    ForgetInputMode();
    SetConsoleMode(console_, found_);
    changed_ = false;
  }

 private:
  HANDLE console_;
  bool changed_ = false;
  DWORD found_ = 0;
};

// Key events without echo; Ctrl-C still reaches the control handler.
DWORD RawMode(DWORD found) {
  return (found & ~(kLineModes | kEventModes)) | ENABLE_PROCESSED_INPUT;
}

// The console's own line editing with echo.
DWORD LineMode(DWORD found) { return (found & ~kEventModes) | kLineModes | ENABLE_PROCESSED_INPUT; }

class ConsoleKeyboard : public Keyboard {
 public:
  explicit ConsoleKeyboard(HANDLE console) : console_(console), mode_(console) {}

  // From the first key on, the console stays in raw mode until a line is read.
  std::uint8_t ReadKey() override {
    if (!raw_) {
      mode_.Enter(RawMode);
      raw_ = true;
    }
    // One event at a time, so that keys typed ahead of a line stay in the
    // console for its editing.
    while (pending_.empty()) {
      INPUT_RECORD record;
      DWORD got = 0;
      if (!ReadConsoleInputW(console_, &record, 1, &got)) {
        ThrowKeyboardError(ErrnoOfLastWindowsError());
      }
      if (got == 1 && record.EventType == KEY_EVENT) {
        pending_ = PcKeyCodes(record.Event.KeyEvent, OemCodePage());
      }
    }
    const std::uint8_t code = static_cast<std::uint8_t>(pending_.front());
    pending_.erase(0, 1);
    return code;
  }

  std::string ReadLine() override {
    raw_ = false;
    mode_.Enter(LineMode);
    LineRead done(mode_);
    std::wstring typed;
    for (;;) {
      wchar_t buffer[256];
      DWORD got = 0;
      if (!ReadConsoleW(console_, buffer, 256, &got, nullptr)) {
        ThrowKeyboardError(ErrnoOfLastWindowsError());
      }
      // Nothing read: the read was broken off (Ctrl-C), the console has no more.
      if (got == 0) ThrowKeyboardError(kEndOfInputError);
      typed.append(buffer, got);
      if (typed.find(L'\n') != std::wstring::npos || typed.find(L'\r') != std::wstring::npos) break;
    }
    typed.erase(typed.find_first_of(L"\r\n"));
    std::string text = BytesFromWide(typed, OemCodePage());
    // Ctrl-Z first on a line is the console's end of input, as Ctrl-D is a terminal's.
    if (!text.empty() && text.front() == kCtrlZ) ThrowKeyboardError(kEndOfInputError);
    if (text.size() > kKeyboardLineLimit) text.resize(kKeyboardLineLimit);
    return text;
  }

 private:
  // Puts the mode found back when a line read ends, also by an error.
  struct LineRead {
    explicit LineRead(InputMode& mode) : mode_(mode) {}
    ~LineRead() { mode_.PutBack(); }
    InputMode& mode_;
  };

  HANDLE console_;
  InputMode mode_;
  bool raw_ = false;
  // Codes of the last key event not yet read: a scan code, or a repeated key.
  std::string pending_;
};

// Bytes from a pipe or a file; a pipe whose writer has gone has ended.
class HandleKeyboard : public ByteStreamKeyboard {
 public:
  explicit HandleKeyboard(HANDLE handle) : handle_(handle) {}

 protected:
  int ReadBytes(char* buffer, std::size_t size, std::size_t* got) override {
    DWORD read = 0;
    const DWORD wanted = static_cast<DWORD>(size > 0xFFFF ? 0xFFFF : size);
    if (!ReadFile(handle_, buffer, wanted, &read, nullptr)) {
      const DWORD error = GetLastError();
      if (error != ERROR_BROKEN_PIPE && error != ERROR_HANDLE_EOF) {
        return ErrnoOfWindowsError(error);
      }
      read = 0;
    }
    *got = read;
    return 0;
  }

 private:
  HANDLE handle_;
};

std::unique_ptr<Keyboard> MakeKeyboardOnHandle(HANDLE handle) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return MakeFailingKeyboard(EBADF);
  DWORD mode = 0;
  if (GetConsoleMode(handle, &mode)) return std::make_unique<ConsoleKeyboard>(handle);
  return std::make_unique<HandleKeyboard>(handle);
}

}  // namespace

std::string PcKeyCodes(const KEY_EVENT_RECORD& event, unsigned codePage) {
  const wchar_t character = event.uChar.UnicodeChar;
  std::string codes;
  if (!event.bKeyDown) {
    // The Alt key let go after a number typed on the number pad gives its character.
    if (event.wVirtualKeyCode == VK_MENU && character != 0) codes = ByteOf(character, codePage);
    return codes;
  }
  if (IsModifierOrLockKey(event.wVirtualKeyCode)) return codes;
  const DWORD alt = LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED;
  const DWORD ctrl = LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED;
  // Alt with a key is an extended key; Ctrl and Alt together are AltGr, which types.
  const bool altKey = (event.dwControlKeyState & alt) != 0 && (event.dwControlKeyState & ctrl) == 0;
  if (character != 0 && !altKey) {
    codes = ByteOf(character, codePage);
  } else if (event.wVirtualScanCode != 0 && event.wVirtualScanCode <= 0xFF) {
    codes.push_back('\0');
    codes.push_back(static_cast<char>(event.wVirtualScanCode));
  }
  if (codes.empty()) return codes;
  std::string repeated;
  const WORD times = event.wRepeatCount == 0 ? 1 : event.wRepeatCount;
  for (WORD i = 0; i < times; ++i) repeated += codes;
  return repeated;
}

std::unique_ptr<Keyboard> MakeKeyboard(int fd) {
  // Only an open descriptor may be asked for its handle: the C library stops
  // the program for any other.
  if (fd < 0) return MakeFailingKeyboard(EBADF);
  const intptr_t handle = _get_osfhandle(fd);
  if (handle == -1 || handle == -2) return MakeFailingKeyboard(EBADF);
  return MakeKeyboardOnHandle(reinterpret_cast<HANDLE>(handle));
}

std::unique_ptr<Keyboard> MakeStandardInputKeyboard() {
  return MakeKeyboardOnHandle(GetStdHandle(STD_INPUT_HANDLE));
}

}  // namespace veldrank
