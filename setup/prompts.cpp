// The setup prompts. Keys are compared upper-cased; an extended key reaches a
// prompt as 0 and then its scan code, which the choice prompt takes as the key
// and the other prompts treat as a key of its own.
#include "setup/prompts.h"

#include <algorithm>
#include <string>

#include "context/config_table.h"
#include "context/setup_context.h"
#include "gamedata/lock.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/errors.h"
#include "platform/keyboard.h"
#include "render/console_writer.h"
#include "render/format.h"
#include "render/pause_codes.h"

namespace veldrank {

namespace {

constexpr char kSpace = ' ';
constexpr int kWhite = 15;
constexpr int kLightMagenta = 13;

Keyboard& KeyboardOf(SetupContext& run) {
  run.console.Flush();
  return run.keyboard;
}

char UpperKey(std::uint8_t code) {
  const char key = static_cast<char>(code);
  return UpperCase(std::string_view(&key, 1))[0];
}

void WriteChoicePrompt(Console& console, char defaultKey) {
  BlankLines(console, 1);
  WriteColour(console, "Your choice [" + std::string(1, defaultKey) + "]>>>---> ");
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The number that the first two characters of the largest-number text make.
int LargestNumber(std::string_view largest) {
  int value = 0;
  for (std::size_t i = 0; i < largest.size() && i < 2 && IsDigit(largest[i]); ++i) {
    value = value * 10 + (largest[i] - '0');
  }
  return value;
}

}  // namespace

std::uint8_t ReadSetupKey(SetupContext& run) { return KeyboardOf(run).ReadKey(); }

Text255 ReadSetupLine(SetupContext& run) { return KeyboardOf(run).ReadLine(); }

void ShowAndWait(SetupContext& run, std::chrono::milliseconds wait) {
  run.console.Flush();
  run.clock.Sleep(wait);
}

char ChoicePrompt(SetupContext& run, char defaultKey, std::string_view allowedKeys) {
  const char fallback = UpperKey(static_cast<std::uint8_t>(defaultKey));
  WriteChoicePrompt(run.console, fallback);
  const Text255 allowed = UpperCase(allowedKeys);
  for (;;) {
    std::uint8_t code = ReadSetupKey(run);
    if (code == kExtendedKey) code = ReadSetupKey(run);
    char key = UpperKey(code);
    if (key == kSpace || code == kKeyEnter) key = fallback;
    if (allowed.view().find(key) != std::string_view::npos) {
      run.console.Write(std::string_view(&key, 1));
      return key;
    }
  }
}

Text255 NumberPrompt(SetupContext& run, std::string_view largest, char defaultKey) {
  const char fallback = UpperKey(static_cast<std::uint8_t>(defaultKey));
  const int most = LargestNumber(largest);
  const char firstOfLargest = largest.empty() ? '0' : largest[0];
  Console& console = run.console;
  WriteChoicePrompt(console, fallback);
  Text255 typed;
  for (;;) {
    const std::uint8_t code = ReadSetupKey(run);
    const char key = UpperKey(code);
    const std::string_view keyText(&key, 1);
    if (typed.empty()) {
      if (key == fallback || code == kKeyEnter || key == kSpace) {
        const std::string_view fallbackText(&fallback, 1);
        WriteColourLine(console, fallbackText);
        return fallbackText;
      }
      if (!IsDigit(key) || key == '0' || key - '0' > most) continue;
      if (key > firstOfLargest) {
        WriteColourLine(console, keyText);
        return keyText;
      }
      console.Write(keyText);
      typed = keyText;
    } else {
      if (code == kKeyEnter) {
        BlankLines(console, 1);
        return typed;
      }
      if (!IsDigit(key)) continue;
      if ((typed[0] - '0') * 10 + (key - '0') > most) {
        console.Write("\b");
        typed = Text255();
        continue;
      }
      WriteColourLine(console, keyText);
      return typed + keyText;
    }
  }
}

Text255 GameDirectoryPrompt(SetupContext& run, std::string_view current) {
  Console& console = run.console;
  BlankLines(console, 1);
  Text255 accepted;
  for (;;) {
    BlankLines(console, 1);
    WriteColourLine(console, "`0  Path to LORD files `%(EX. C:\\Internet\\Lord\\)? `!");
    Text255 answer = ReadSetupLine(run);
    // A slash ends a directory here as a backslash does.
    if (answer.empty() || (answer[answer.size() - 1] != '\\' && answer[answer.size() - 1] != '/')) {
      answer += '\\';
    }
    if (answer == "\\") {
      accepted = UpperCase(current);
      break;
    }
    if (answer.size() > ConfigPath::kMaxLength) {
      // Cut to fit its slot, the path would name another folder.
      BlankLines(console, 1);
      WriteColourLine(console, "`0  That path is longer than `@100 `0characters!");
      BlankLines(console, 1);
      MorePause(run);
      continue;
    }
    if (FileReadable(run.fs, answer + "LORD.EXE")) {
      accepted = answer;
      break;
    }
    BlankLines(console, 1);
    WriteColourLine(console, "`0  That is NOT `@LORD's dir!  `!\"LORD.EXE\" `0was not found!");
    BlankLines(console, 1);
    MorePause(run);
  }
  run.setupChanged = true;
  BlankLines(console, 1);
  WriteColourLine(console, "  `!Your `@LORD `!path was accepted.");
  run.gameDirectory = accepted;
  ShowAndWait(run, std::chrono::milliseconds(2000));
  return accepted;
}

void MorePause(SetupContext& run) {
  run.console.SetForeground(kWhite);
  run.console.Write("<MoRE>");
  while (ReadSetupKey(run) == kExtendedKey) {
  }
  BlankLines(run.console, 1);
}

void OptionLine(Console& console, std::string_view key, std::string_view label, bool endLine) {
  console.SetForeground(kWhite);
  console.Write("(");
  console.SetForeground(kLightMagenta);
  console.Write(key);
  console.SetForeground(kWhite);
  console.Write(")");
  console.Write(label);
  if (endLine) BlankLines(console, 1);
}

void ChooseBbsSoftware(SetupContext& run) {
  Console& console = run.console;
  BlankLines(console, 1);
  BlankLines(console, 1);
  WriteColourLine(console, "Choose a software name:");
  BlankLines(console, 1);
  std::string keys;
  for (const BbsPackage& package : kBbsPackages) {
    OptionLine(console, std::string(1, package.key), " " + std::string(package.name), true);
    keys += package.key;
  }
  OptionLine(console, "N", "one", true);
  OptionLine(console, "Q", "uit and don't Save", true);
  const char key = ChoicePrompt(run, 'q', keys + "NQ");

  ConfigSlot& pauseCodes = run.config[kPauseCodesSlot];
  ConfigSlot& software = run.config[kBbsSoftwareSlot];
  const bool earlier = pauseCodes.enabled;
  pauseCodes.enabled = true;
  const auto chosen = std::find_if(kBbsPackages.begin(), kBbsPackages.end(),
                                   [key](const BbsPackage& package) { return package.key == key; });
  if (chosen != kBbsPackages.end()) {
    software.path = chosen->name;
  } else if (key == 'N') {
    pauseCodes.enabled = false;
  } else {
    pauseCodes.enabled = earlier;  // Q
  }
  if (!pauseCodes.enabled) software.path = ConfigPath();
  run.setupChanged = true;
}

}  // namespace veldrank
