#include "platform/ending_signals.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "testing/temp_dir.h"

namespace veldrank {
namespace {

void MakeFile(const std::string& path) { std::ofstream(path, std::ios::binary) << "x"; }

// A signal that comes in the middle of a step waits for the step's end: what
// the step does after it still happens, and the files in the cleanup list are then removed
// and the program ends by that signal. Each case runs in a child process,
// since the signal ends it.
TEST(EndingSignalsDeathTest, SignalDuringAStepWaitsForItsEnd) {
  const int signals[] = {SIGTERM, SIGINT, SIGHUP};
  for (const int signalNumber : signals) {
    TempDir dir;
    const std::string listed = dir / "TOP.ANX";
    const std::string after = dir / "AFTER";
    const std::string nested = dir / "NESTED";
    EXPECT_EXIT(
        {
          InstallEndingSignalHandlers();
          MakeFile(listed);
          {
            const EndingSignalsBlocked step;
            {
              const EndingSignalsBlocked inner;
              raise(signalNumber);
              MakeFile(nested);
            }
            // The inner step's end is not the last one's.
            AddToCleanup(listed);
            MakeFile(after);
          }
          std::_Exit(0);
        },
        ::testing::KilledBySignal(signalNumber), "")
        << signalNumber;
    EXPECT_TRUE(std::filesystem::exists(nested)) << signalNumber;
    EXPECT_TRUE(std::filesystem::exists(after)) << signalNumber;
    EXPECT_FALSE(std::filesystem::exists(listed))
        << "in the cleanup list when the signal was acted on";
  }
}

// Outside a step a signal is acted on at once.
TEST(EndingSignalsDeathTest, SignalOutsideAStepEndsTheProgramAtOnce) {
  TempDir dir;
  const std::string listed = dir / "TOP.ANS.$$$";
  const std::string after = dir / "AFTER";
  EXPECT_EXIT(
      {
        InstallEndingSignalHandlers();
        MakeFile(listed);
        AddToCleanup(listed);
        raise(SIGTERM);
        MakeFile(after);
        std::_Exit(0);
      },
      ::testing::KilledBySignal(SIGTERM), "");
  EXPECT_FALSE(std::filesystem::exists(listed));
  EXPECT_FALSE(std::filesystem::exists(after));
}

// A stop and then a continue during a step leave the program running, as the
// pair does outside a step; a stop alone stops it at the step's end.
TEST(EndingSignalsTest, StopThenContinueDuringAStepCancelEachOther) {
  for (const bool continued : {true, false}) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // A group of its own, with its parent outside it: not orphaned, so that
      // a stop is not discarded.
      setpgid(0, 0);
      InstallEndingSignalHandlers();
      {
        const EndingSignalsBlocked step;
        raise(SIGTSTP);
        if (continued) raise(SIGCONT);
      }
      std::_Exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
    if (WIFSTOPPED(status)) kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    if (continued) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    } else {
      EXPECT_TRUE(WIFSTOPPED(status)) << "status " << status;
    }
  }
}

}  // namespace
}  // namespace veldrank
