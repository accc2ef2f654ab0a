// The signal handlers and the little state they need. A handler is called by
// the system with nothing but the signal's number, so what it must undo has to
// be where it can find it: in this file's tables, which are the program's only
// globals. They are fixed-size and written without allocation, and the
// handlers use only async-signal-safe calls (unlink, tcsetattr, write,
// sigaction, sigprocmask, raise).
//
// A step that must not be cut in two (a file's creation and its entry in the
// cleanup list, its removal and its leaving the list) holds back the ending and
// stop signals without a system call: while a step runs, a handler only notes
// the signal and returns, and the step's end raises it again. The program has
// one thread, so the step count the handlers read is the one being changed.
#include "platform/ending_signals.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace veldrank {
namespace {

// The cleanup list: the lock files and temporary files made and not yet
// removed or moved into place. At once: a bulletin's two locks and two
// temporary files, a page's lock, the lock of the plain file read for it, the
// lock of the game file read meanwhile, and room to spare.
constexpr std::size_t kCleanupPaths = 32;
constexpr std::size_t kPathBytes = 4096;

struct CleanupPath {
  volatile sig_atomic_t inUse = 0;
  char path[kPathBytes] = {};
};
CleanupPath g_cleanup[kCleanupPaths];

struct TerminalModes {
  volatile sig_atomic_t active = 0;
  int fd = -1;
  termios found{};
  termios current{};
};
TerminalModes g_terminal;
volatile sig_atomic_t g_stdoutIsTerminal = 0;

// The steps under way (they nest), and what came during them: the first
// ending signal, and whether a stop is still to be made (a continue cancels it,
// as it cancels a stop the kernel holds).
volatile sig_atomic_t g_steps = 0;
volatile sig_atomic_t g_heldSignal = 0;
volatile sig_atomic_t g_heldStop = 0;

// Signals whose default action ends the program. The faults (SIGSEGV and the
// like) end it too; a handler for them is put up only where none is yet.
constexpr int kEndingSignals[] = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,  SIGUSR1, SIGSEGV,
    SIGUSR2,   SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGSYS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGPOLL
    SIGPOLL,
#endif
};

// Faults cannot wait, and a step does not hold them back: the instruction that
// caused one would only cause it again when the handler returned. An abort
// cannot either, since abort() ends the program itself when its handler returns.
bool CannotWait(int signalNumber) {
  switch (signalNumber) {
    case SIGSEGV:
    case SIGBUS:
    case SIGILL:
    case SIGFPE:
    case SIGTRAP:
    case SIGSYS:
    case SIGABRT:
      return true;
    default:
      return false;
  }
}

void AddEndingSignals(sigset_t* set) {
  for (const int signalNumber : kEndingSignals) sigaddset(set, signalNumber);
#ifdef SIGRTMIN
  for (int signalNumber = SIGRTMIN; signalNumber <= SIGRTMAX; ++signalNumber) {
    sigaddset(set, signalNumber);
  }
#endif
  sigaddset(set, SIGTSTP);
  sigaddset(set, SIGCONT);
}

void PutTerminalBack() {
  if (g_terminal.active) tcsetattr(g_terminal.fd, TCSANOW, &g_terminal.found);
}

extern "C" void EndOnSignal(int signalNumber) {
  if (g_steps > 0 && !CannotWait(signalNumber)) {
    if (g_heldSignal == 0) g_heldSignal = signalNumber;
    return;
  }
  const int savedErrno = errno;
  for (CleanupPath& entry : g_cleanup) {
    // Out of the list at once: a second ending signal that runs this handler
    // again before the program ends must not remove a name another program took.
    if (entry.inUse) {
      unlink(entry.path);
      entry.inUse = 0;
    }
  }
  PutTerminalBack();
  if (g_stdoutIsTerminal) {
    static constexpr char kReset[] = "\033[0m";
    [[maybe_unused]] const ssize_t ignored = write(STDOUT_FILENO, kReset, sizeof kReset - 1);
  }
  errno = savedErrno;
  // The signal is blocked while its handler runs: with the default action put
  // back and raised again, it ends the program as soon as this handler
  // returns, with the status that signal gives.
  struct sigaction defaultAction {};
  defaultAction.sa_handler = SIG_DFL;
  sigemptyset(&defaultAction.sa_mask);
  sigaction(signalNumber, &defaultAction, nullptr);
  raise(signalNumber);
}

extern "C" void StopOnSignal(int);

void CatchStop() {
  struct sigaction action {};
  action.sa_handler = StopOnSignal;
  sigemptyset(&action.sa_mask);
  AddEndingSignals(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTSTP, &action, nullptr);
}

extern "C" void StopOnSignal(int) {
  if (g_steps > 0) {
    g_heldStop = 1;
    return;
  }
  const int savedErrno = errno;
  PutTerminalBack();
  // Stop as the default action would, then take the terminal back on continue.
  signal(SIGTSTP, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigset_t previous;
  sigprocmask(SIG_UNBLOCK, &stop, &previous);
  raise(SIGTSTP);
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  CatchStop();
  if (g_terminal.active) tcsetattr(g_terminal.fd, TCSANOW, &g_terminal.current);
  errno = savedErrno;
}

// A continue after a stop that could not be caught (SIGSTOP): the shell may
// have set the terminal to its own mode meanwhile.
extern "C" void ContinueOnSignal(int) {
  g_heldStop = 0;
  const int savedErrno = errno;
  if (g_terminal.active) tcsetattr(g_terminal.fd, TCSANOW, &g_terminal.current);
  errno = savedErrno;
}

// Puts up a handler where the signal still has its default action.
void CatchWhereDefault(int signalNumber, const struct sigaction& action) {
  struct sigaction previous {};
  if (sigaction(signalNumber, nullptr, &previous) != 0) return;
  if ((previous.sa_flags & SA_SIGINFO) == 0 && previous.sa_handler == SIG_DFL) {
    sigaction(signalNumber, &action, nullptr);
  }
}

}  // namespace

void InstallEndingSignalHandlers() {
  g_stdoutIsTerminal = isatty(STDOUT_FILENO) == 1 ? 1 : 0;
  struct sigaction action {};
  action.sa_handler = EndOnSignal;
  sigemptyset(&action.sa_mask);
  AddEndingSignals(&action.sa_mask);
  // Restarted: a call that a waiting signal interrupted goes on.
  action.sa_flags = SA_RESTART;
  for (const int signalNumber : kEndingSignals) CatchWhereDefault(signalNumber, action);
#ifdef SIGRTMIN
  for (int signalNumber = SIGRTMIN; signalNumber <= SIGRTMAX; ++signalNumber) {
    CatchWhereDefault(signalNumber, action);
  }
#endif
  struct sigaction stop {};
  stop.sa_handler = StopOnSignal;
  sigemptyset(&stop.sa_mask);
  AddEndingSignals(&stop.sa_mask);
  stop.sa_flags = SA_RESTART;
  CatchWhereDefault(SIGTSTP, stop);
  struct sigaction resume {};
  resume.sa_handler = ContinueOnSignal;
  sigemptyset(&resume.sa_mask);
  resume.sa_flags = SA_RESTART;
  CatchWhereDefault(SIGCONT, resume);
}

EndingSignalsBlocked::EndingSignalsBlocked() {
  g_steps = g_steps + 1;
  std::atomic_signal_fence(std::memory_order_seq_cst);
}

// A signal that comes after the count is down is acted on by its handler at
// once; one that came before is raised here.
EndingSignalsBlocked::~EndingSignalsBlocked() {
  std::atomic_signal_fence(std::memory_order_seq_cst);
  g_steps = g_steps - 1;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  if (g_steps != 0) return;
  if (const int held = g_heldSignal; held != 0) {
    g_heldSignal = 0;
    raise(held);
  }
  if (g_heldStop != 0) {
    g_heldStop = 0;
    raise(SIGTSTP);
  }
}

bool AddToCleanup(std::string_view hostPath) {
  if (hostPath.empty() || hostPath.size() >= kPathBytes) return false;
  for (CleanupPath& entry : g_cleanup) {
    if (entry.inUse) continue;
    std::memcpy(entry.path, hostPath.data(), hostPath.size());
    entry.path[hostPath.size()] = '\0';
    std::atomic_signal_fence(std::memory_order_seq_cst);
    entry.inUse = 1;
    return true;
  }
  return false;
}

void DropFromCleanup(std::string_view hostPath) {
  for (CleanupPath& entry : g_cleanup) {
    if (entry.inUse && std::string_view(entry.path) == hostPath) {
      entry.inUse = 0;
      std::atomic_signal_fence(std::memory_order_seq_cst);
      return;
    }
  }
}

void RememberTerminalModes(int fd, const termios& found, const termios& current) {
  const EndingSignalsBlocked blocked;
  g_terminal.fd = fd;
  g_terminal.found = found;
  g_terminal.current = current;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  g_terminal.active = 1;
}

void ForgetTerminalModes() {
  const EndingSignalsBlocked blocked;
  g_terminal.active = 0;
}

}  // namespace veldrank
