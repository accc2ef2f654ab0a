#include "platform/ending_signals.h"

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/temp_dir.h"

namespace veldrank {
namespace {

void MakeFile(const std::string& path) { std::ofstream(path, std::ios::binary) << "x"; }

// A signal that comes in the middle of a step waits for the step's end: what
// the step does after it still happens, and the files held are then removed
// and the program ends by that signal. Each case runs in a child process,
// since the signal ends it.
TEST(EndingSignalsDeathTest, SignalDuringAStepWaitsForItsEnd) {
  const int signals[] = {SIGTERM, SIGINT, SIGHUP};
  for (const int signalNumber : signals) {
    TempDir dir;
    const std::string held = dir / "TOP.ANX";
    const std::string after = dir / "AFTER";
    const std::string nested = dir / "NESTED";
    EXPECT_EXIT(
        {
          InstallEndingSignalHandlers();
          MakeFile(held);
          {
            const EndingSignalsBlocked step;
            {
              const EndingSignalsBlocked inner;
              raise(signalNumber);
              MakeFile(nested);
            }
            // The inner step's end is not the last one's.
            HoldForRemoval(held);
            MakeFile(after);
          }
          std::_Exit(0);
        },
        ::testing::KilledBySignal(signalNumber), "")
        << signalNumber;
    EXPECT_TRUE(std::filesystem::exists(nested)) << signalNumber;
    EXPECT_TRUE(std::filesystem::exists(after)) << signalNumber;
    EXPECT_FALSE(std::filesystem::exists(held)) << "held when the signal was acted on";
  }
}

// Outside a step a signal is acted on at once.
TEST(EndingSignalsDeathTest, SignalOutsideAStepEndsTheProgramAtOnce) {
  TempDir dir;
  const std::string held = dir / "TOP.ANS.$$$";
  const std::string after = dir / "AFTER";
  EXPECT_EXIT(
      {
        InstallEndingSignalHandlers();
        MakeFile(held);
        HoldForRemoval(held);
        raise(SIGTERM);
        MakeFile(after);
        std::_Exit(0);
      },
      ::testing::KilledBySignal(SIGTERM), "");
  EXPECT_FALSE(std::filesystem::exists(held));
  EXPECT_FALSE(std::filesystem::exists(after));
}

}  // namespace
}  // namespace veldrank
