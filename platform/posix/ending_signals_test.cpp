#include "platform/ending_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "platform/file_system.h"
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

// Whether the signal still has its default action here (a sanitizer takes
// the faults for its own reports, and the program then leaves them so).
bool AtDefault(int signalNumber) {
  struct sigaction current {};
  sigaction(signalNumber, nullptr, &current);
  return (current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_DFL;
}

// A fault or an abort inside a step is acted on at once, not at the step's
// end, which a crashed step never reaches: its files go and the program ends.
TEST(EndingSignalsDeathTest, AFaultInsideAStepIsActedOnAtOnce) {
  for (const int signalNumber : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
    if (!AtDefault(signalNumber)) continue;
    TempDir dir;
    const std::string listed = dir / "PLAYER.DAX";
    const std::string after = dir / "AFTER";
    EXPECT_EXIT(
        {
          InstallEndingSignalHandlers();
          MakeFile(listed);
          AddToCleanup(listed);
          {
            const EndingSignalsBlocked step;
            raise(signalNumber);
            MakeFile(after);
          }
          std::_Exit(0);
        },
        ::testing::KilledBySignal(signalNumber), "")
        << signalNumber;
    EXPECT_FALSE(std::filesystem::exists(listed)) << signalNumber;
    EXPECT_FALSE(std::filesystem::exists(after)) << signalNumber;
  }
}

// What an ending signal removes is what the program holds then: every lock and
// temporary file it holds, however many, and nothing it removed or moved into
// place before, though another program has made a file of that name since
// (the game's new PLAYER.DAX, another run's temporary file). Made and let go
// of many times over, the files never fill the cleanup list.
TEST(EndingSignalsDeathTest, AnEndingSignalRemovesWhatIsHeldThenAndNothingElse) {
  for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
    TempDir dir;
    constexpr int kHeld = 8;
    EXPECT_EXIT(
        {
          InstallEndingSignalHandlers();
          const std::unique_ptr<FileSystem> fs = MakeHostFileSystem();
          for (int i = 0; i < 40; ++i) {
            if (fs->CreateEmpty(dir / "PLAYER.DAX") != 0) std::_Exit(1);
            if (fs->Remove(dir / "player.dax") != 0) std::_Exit(1);
            int error = -1;
            std::unique_ptr<OutputFile> file = fs->Replace(dir / "TOP.ANS", {}, &error);
            if (file == nullptr || file->Write("bulletin") != 0 || file->Close() != 0) {
              std::_Exit(1);
            }
          }
          MakeFile(dir / "PLAYER.DAX");   // the game's lock
          MakeFile(dir / "TOP.ANS.$$$");  // another run's
          for (int i = 0; i < kHeld; ++i) {
            if (fs->CreateEmpty(dir / "HELD" + std::to_string(i) + ".ANX") != 0) std::_Exit(1);
          }
          int error = -1;
          std::unique_ptr<OutputFile> held = fs->Replace(dir / "TOP.ASC", {}, &error);
          if (held == nullptr) std::_Exit(1);
          raise(signalNumber);
          std::_Exit(0);
        },
        ::testing::KilledBySignal(signalNumber), "")
        << signalNumber;
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      names.insert(entry.path().filename().string());
    }
    EXPECT_EQ(names, (std::set<std::string>{"PLAYER.DAX", "TOP.ANS", "TOP.ANS.$$$"}))
        << signalNumber;
  }
}

// A run started with a signal ignored (a hang-up, as nohup starts it; an
// interrupt and a quit, as a shell starts a job in the background) is not
// ended by it, inside a step or outside one.
TEST(EndingSignalsDeathTest, ASignalIgnoredAtTheStartStaysIgnored) {
  for (const int signalNumber : {SIGHUP, SIGINT, SIGQUIT}) {
    EXPECT_EXIT(
        {
          signal(signalNumber, SIG_IGN);
          InstallEndingSignalHandlers();
          raise(signalNumber);
          {
            const EndingSignalsBlocked step;
            raise(signalNumber);
          }
          std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "")
        << signalNumber;
  }
}

volatile sig_atomic_t g_ownHandlerRan = 0;
extern "C" void OwnHandler(int) { g_ownHandlerRan = 1; }
extern "C" void OwnInfoHandler(int, siginfo_t*, void*) { g_ownHandlerRan = 2; }

// An action that was there before, the signal ignored or a handler of the
// caller's own (a sanitizer's, with or without its signal information), is
// left whole, flags and mask too, and still acts; a signal at its default
// action takes the program's handler. The exit code tells which check failed.
TEST(EndingSignalsDeathTest, AnActionPutUpBeforeIsLeftWhole) {
  struct Case {
    int signalNumber;
    void (*handler)(int);
    void (*infoHandler)(int, siginfo_t*, void*);
    int flags;
  } cases[] = {
      {SIGUSR1, OwnHandler, nullptr, SA_RESTART},
      {SIGUSR2, nullptr, OwnInfoHandler, SA_SIGINFO | SA_NODEFER},
      {SIGHUP, SIG_IGN, nullptr, 0},
      {SIGALRM, nullptr, OwnInfoHandler, SA_SIGINFO},
  };
  for (const Case& c : cases) {
    EXPECT_EXIT(
        {
          struct sigaction own {};
          if (c.infoHandler != nullptr) {
            own.sa_sigaction = c.infoHandler;
          } else {
            own.sa_handler = c.handler;
          }
          sigemptyset(&own.sa_mask);
          sigaddset(&own.sa_mask, SIGPIPE);
          own.sa_flags = c.flags;
          sigaction(c.signalNumber, &own, nullptr);
          InstallEndingSignalHandlers();
          struct sigaction after {};
          sigaction(c.signalNumber, nullptr, &after);
          if ((after.sa_flags & (SA_SIGINFO | SA_RESTART | SA_NODEFER)) != c.flags) std::_Exit(2);
          if (c.infoHandler != nullptr ? after.sa_sigaction != c.infoHandler
                                       : after.sa_handler != c.handler) {
            std::_Exit(3);
          }
          if (sigismember(&after.sa_mask, SIGPIPE) != 1) std::_Exit(4);
          struct sigaction ending {};
          sigaction(SIGTERM, nullptr, &ending);
          if (ending.sa_handler == SIG_DFL) std::_Exit(5);
          raise(c.signalNumber);
          const int ran = c.handler == SIG_IGN ? 0 : c.infoHandler != nullptr ? 2 : 1;
          std::_Exit(g_ownHandlerRan == ran ? 0 : 6);
        },
        ::testing::ExitedWithCode(0), "")
        << c.signalNumber;
  }
}

// Whether the process has stopped, given ten seconds to do so.
bool Stopped(pid_t process) {
  for (int i = 0; i < 10000; ++i) {
    std::ifstream stat("/proc/" + std::to_string(process) + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t end = line.rfind(')');
    if (end != std::string::npos && end + 2 < line.size() && line[end + 2] == 'T') return true;
    usleep(1000);
  }
  return false;
}

bool Canonical(int terminal) {
  termios mode{};
  tcgetattr(terminal, &mode);
  return (mode.c_lflag & (ICANON | ECHO)) == (ICANON | ECHO);
}

// Whether the terminal is taken out of its canonical mode, given ten seconds.
bool TakenAgain(int terminal) {
  for (int i = 0; i < 10000; ++i) {
    if (!Canonical(terminal)) return true;
    usleep(1000);
  }
  return false;
}

// Every stop gives the terminal back in the mode it was found in, and every
// continue takes it again in the program's own mode: the second time as the
// first. The terminal is a pseudo-terminal, the program a child process in a
// group of its own that tells on a pipe when it has taken the terminal.
TEST(EndingSignalsTest, EveryStopGivesTheTerminalBackAndEveryContinueTakesItAgain) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  termios found{};
  ASSERT_EQ(tcgetattr(terminal, &found), 0);
  ASSERT_TRUE(Canonical(terminal));
  int going[2];
  ASSERT_EQ(pipe(going), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    setpgid(0, 0);
    InstallEndingSignalHandlers();
    termios raw = found;
    cfmakeraw(&raw);
    tcsetattr(terminal, TCSANOW, &raw);
    RememberTerminalModes(terminal, found, raw);
    [[maybe_unused]] const ssize_t told = write(going[1], "g", 1);
    for (;;) pause();
  }
  // Ended on every way out of the test.
  const struct Ender {
    pid_t child;
    ~Ender() {
      kill(child, SIGKILL);
      waitpid(child, nullptr, 0);
    }
  } ender{child};
  char byte = 0;
  ASSERT_EQ(read(going[0], &byte, 1), 1);
  ASSERT_FALSE(Canonical(terminal));
  for (int round = 1; round <= 3; ++round) {
    ASSERT_EQ(kill(child, SIGTSTP), 0);
    ASSERT_TRUE(Stopped(child)) << "round " << round;
    EXPECT_TRUE(Canonical(terminal)) << "round " << round << ": given back while stopped";
    ASSERT_EQ(kill(child, SIGCONT), 0);
    EXPECT_TRUE(TakenAgain(terminal)) << "round " << round;
  }
  close(going[0]);
  close(going[1]);
  close(terminal);
  close(master);
}

}  // namespace
}  // namespace veldrank
