#include "platform/windows/keyboard.h"

#include <windows.h>

#include <string>

#include <gtest/gtest.h>

namespace veldrank {
namespace {

constexpr unsigned kCodePage437 = 437;

KEY_EVENT_RECORD Key(bool down, WORD virtualKey, WORD scanCode, wchar_t character,
                     DWORD controlKeys = 0, WORD repeat = 1) {
  KEY_EVENT_RECORD event{};
  event.bKeyDown = down ? TRUE : FALSE;
  event.wRepeatCount = repeat;
  event.wVirtualKeyCode = virtualKey;
  event.wVirtualScanCode = scanCode;
  event.uChar.UnicodeChar = character;
  event.dwControlKeyState = controlKeys;
  return event;
}

std::string Extended(char scanCode) { return std::string(1, '\0') + scanCode; }

TEST(PcKeyCodesTest, ConsoleKeyEventsGiveTheCodesOfThePcKeyboard) {
  struct Case {
    const char* what;
    KEY_EVENT_RECORD event;
    std::string codes;
  };
  const Case cases[] = {
      {"a letter", Key(true, 'A', 30, L'a'), "a"},
      {"a capital", Key(true, 'A', 30, L'A', SHIFT_PRESSED), "A"},
      {"a digit", Key(true, '1', 2, L'1'), "1"},
      {"Enter", Key(true, VK_RETURN, 28, L'\r'), "\r"},
      {"Backspace", Key(true, VK_BACK, 14, L'\b'), "\b"},
      {"Esc", Key(true, VK_ESCAPE, 1, L'\x1b'), "\x1b"},
      {"Ctrl-A", Key(true, 'A', 30, L'\x01', LEFT_CTRL_PRESSED), "\x01"},
      {"Up", Key(true, VK_UP, 72, 0, ENHANCED_KEY), Extended(72)},
      {"Down", Key(true, VK_DOWN, 80, 0, ENHANCED_KEY), Extended(80)},
      {"Left", Key(true, VK_LEFT, 75, 0, ENHANCED_KEY), Extended(75)},
      {"Right", Key(true, VK_RIGHT, 77, 0, ENHANCED_KEY), Extended(77)},
      {"Page Up", Key(true, VK_PRIOR, 73, 0), Extended(73)},
      {"Page Down", Key(true, VK_NEXT, 81, 0), Extended(81)},
      {"Home", Key(true, VK_HOME, 71, 0), Extended(71)},
      {"End", Key(true, VK_END, 79, 0), Extended(79)},
      {"Insert", Key(true, VK_INSERT, 82, 0), Extended(82)},
      {"Delete", Key(true, VK_DELETE, 83, 0), Extended(83)},
      {"F1", Key(true, VK_F1, 59, 0), Extended(59)},
      {"F10", Key(true, VK_F10, 68, 0), Extended(68)},
      {"Alt-X", Key(true, 'X', 45, L'x', LEFT_ALT_PRESSED), Extended(45)},
      {"AltGr types", Key(true, 'Q', 16, L'@', RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED), "@"},
      {"a held key repeats", Key(true, 'Q', 16, L'q', 0, 3), "qqq"},
      {"a held Down repeats", Key(true, VK_DOWN, 80, 0, 0, 2), Extended(80) + Extended(80)},
      {"code page 437's own", Key(true, 0, 0, L'\u00e9'), "\x82"},
      {"box drawing of 437", Key(true, 0, 0, L'\u2500'), "\xc4"},
      {"not in code page 437", Key(true, 0, 0, L'\u20ac'), ""},
      {"a key let go", Key(false, 'A', 30, L'a'), ""},
      {"Shift alone", Key(true, VK_SHIFT, 42, 0, SHIFT_PRESSED), ""},
      {"Ctrl alone", Key(true, VK_CONTROL, 29, 0, LEFT_CTRL_PRESSED), ""},
      {"Alt alone", Key(true, VK_MENU, 56, 0, LEFT_ALT_PRESSED), ""},
      {"Caps Lock", Key(true, VK_CAPITAL, 58, 0), ""},
      {"the Windows key", Key(true, VK_LWIN, 91, 0, ENHANCED_KEY), ""},
      {"Alt and the number pad", Key(false, VK_MENU, 56, L'\u00c7'), "\x80"},
      {"no scan code, no character", Key(true, 0xFF, 0, 0), ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PcKeyCodes(c.event, kCodePage437), c.codes) << c.what;
  }
}

}  // namespace
}  // namespace veldrank
