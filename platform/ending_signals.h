// What a signal that ends the program must still do: remove the lock files and
// temporary files the program holds, and leave the terminal as it was found.
// A stop (SIGTSTP) puts the terminal back too, and the continue after it
// applies the program's own mode again. On Windows the console's control
// events (Ctrl-C, Ctrl-Break, the window closed, log-off, shut-down) take the
// signals' place, and the console's modes the terminal's.
#ifndef VELDRANK_PLATFORM_ENDING_SIGNALS_H_
#define VELDRANK_PLATFORM_ENDING_SIGNALS_H_

#if !defined(_WIN32)
#include <signal.h>
#include <termios.h>
#endif

#include <string_view>

namespace veldrank {

/// Catches every signal whose default action ends the program and that has that
/// default now (one ignored or handled already, by a shell or a sanitizer, stays
/// so), and the stop and continue signals. An ending signal removes the files
/// held, puts the terminal back (and resets its colours when standard output is
/// a terminal), then ends the program as the signal would have.
void InstallEndingSignalHandlers();

/// While alive, the ending and stop signals are blocked (faults and aborts
/// excepted): a file's creation and its holding, or its removal and letting
/// go, are one step for them. One that came meanwhile is acted on when the step
/// ends. (On Windows the control handler, which runs on a thread of its own,
/// waits for it.)
class EndingSignalsBlocked {
 public:
  EndingSignalsBlocked();
  ~EndingSignalsBlocked();
  EndingSignalsBlocked(const EndingSignalsBlocked&) = delete;
  EndingSignalsBlocked& operator=(const EndingSignalsBlocked&) = delete;

#if !defined(_WIN32)
 private:
  sigset_t previous_;
#endif
};

/// Holds a host path for removal by an ending signal. False when the table of
/// held paths is full or the path too long for it.
bool HoldForRemoval(std::string_view hostPath);
/// Lets go of a held path; nothing when it is not held.
void LetGoOf(std::string_view hostPath);

#if defined(_WIN32)
/// Removes every file held now and lets go of it, as the control handler does
/// before the program ends.
void RemoveHeldFiles();
#endif

#if !defined(_WIN32)
/// The terminal on `fd` is now in mode `current`; `found` is the mode to leave.
void SetTerminalModes(int fd, const termios& found, const termios& current);
/// The terminal is as it was found again.
void ClearTerminalModes();
#endif

}  // namespace veldrank

#endif  // VELDRANK_PLATFORM_ENDING_SIGNALS_H_
