// A console that shows nothing: the screen of a run started unattended, for
// benchmarks and fuzzing, where the lines themselves do not matter.
#ifndef VELDRANK_TESTING_NULL_CONSOLE_H_
#define VELDRANK_TESTING_NULL_CONSOLE_H_

#include <string_view>

#include "platform/console.h"

namespace veldrank {

class NullConsole : public Console {
 public:
  void Write(std::string_view) override {}
  void SetForeground(int) override {}
  void EndLine() override {}
  void ClearScreen() override {}
  void RestoreColours() override {}
  void Flush() override {}
};

}  // namespace veldrank

#endif  // VELDRANK_TESTING_NULL_CONSOLE_H_
