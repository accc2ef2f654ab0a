// A keyboard for tests: plays a script of keys and lines in order. When the
// script is used up, reads fail as at the end of real input; a read of the other
// kind than the script holds next is a mistake in the test and says so.
#ifndef VELDRANK_TESTING_SCRIPTED_KEYBOARD_H_
#define VELDRANK_TESTING_SCRIPTED_KEYBOARD_H_

#include <cerrno>
#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/errors.h"
#include "platform/keyboard.h"

namespace veldrank {

class ScriptedKeyboard : public Keyboard {
 public:
  ScriptedKeyboard() = default;
  /// Keys(bytes) as the first step of the script.
  explicit ScriptedKeyboard(std::string_view keys) { Keys(keys); }

  /// Adds one key for each byte; an extended key is "\0" and its scan code,
  /// written as std::string_view("\0H", 2) or with the ExtendedKey helper.
  ScriptedKeyboard& Keys(std::string_view bytes) {
    for (char c : bytes) script_.push_back({false, std::string(1, c)});
    return *this;
  }
  /// Adds one typed line (without its line end).
  ScriptedKeyboard& Line(std::string_view text) {
    script_.push_back({true, std::string(text)});
    return *this;
  }

  /// The two codes of the extended key with this scan code.
  static std::string ExtendedKey(char scanCode) { return std::string(1, '\0') + scanCode; }

  std::uint8_t ReadKey() override {
    const std::string item = Next(false);
    ++keysRead;
    return static_cast<std::uint8_t>(item[0]);
  }
  std::string ReadLine() override {
    ++linesRead;
    return Next(true);
  }

  /// True when every key and line of the script has been read.
  bool Finished() const { return script_.empty(); }

  int keysRead = 0;
  int linesRead = 0;

 private:
  struct Item {
    bool line;
    std::string text;
  };

  std::string Next(bool line) {
    if (script_.empty()) throw RunStop(ENODATA, "reading the keyboard", "");
    Item item = script_.front();
    if (item.line != line) {
      throw std::logic_error(std::string(line ? "a line was read, but the script holds the key "
                                              : "a key was read, but the script holds the line ") +
                             "\"" + item.text + "\"");
    }
    script_.pop_front();
    return item.text;
  }

  std::deque<Item> script_;
};

}  // namespace veldrank

#endif  // VELDRANK_TESTING_SCRIPTED_KEYBOARD_H_
