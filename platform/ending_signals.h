// What a signal that ends the program must still do: remove the lock files and
// temporary files the program has made and not yet removed or moved into place
// (the cleanup list), and leave the terminal as it was found.
// A stop (SIGTSTP) puts the terminal back too, and the continue after it
// applies the program's own mode again. On Windows the console's control
// events (Ctrl-C, Ctrl-Break, the window closed, log-off, shut-down) take the
// signals' place, and the console's modes the terminal's.
#ifndef VELDRANK_PLATFORM_ENDING_SIGNALS_H_
#define VELDRANK_PLATFORM_ENDING_SIGNALS_H_

#if !defined(_WIN32)
#include <termios.h>
#endif

#include <string_view>

namespace veldrank {

/// Catches every signal whose default action ends the program and that has that
/// default now (one ignored or handled already, by a shell or a sanitizer, stays
/// so), and the stop and continue signals. An ending signal removes the files
/// in the cleanup list, puts the terminal back (and resets its colours when standard output is
/// a terminal), then ends the program as the signal would have.
void InstallEndingSignalHandlers();

/// While alive, the ending and stop signals wait (faults and aborts
/// excepted): a file's creation and its entry in the cleanup list, or its
/// removal and its leaving the list, are one step for them. One that came meanwhile is acted on
/// when the step ends; a stop and a continue that both came cancel each other. Steps nest: the
/// last one's end counts. (On Windows the control handler, which runs on a thread of its own,
/// waits for it.)
class EndingSignalsBlocked {
 public:
  EndingSignalsBlocked();
  ~EndingSignalsBlocked();
  EndingSignalsBlocked(const EndingSignalsBlocked&) = delete;
  EndingSignalsBlocked& operator=(const EndingSignalsBlocked&) = delete;
};

/// Enters a host path in the cleanup list: an ending signal removes it. False
/// when the list is full or the path too long for it.
bool AddToCleanup(std::string_view hostPath);
/// Takes a host path out of the cleanup list; nothing when it is not there.
void DropFromCleanup(std::string_view hostPath);

#if defined(_WIN32)
/// Removes every file in the cleanup list and empties it, as the control
/// handler does before the program ends.
void RemoveCleanupFiles();
#endif

#if !defined(_WIN32)
/// Remembers for the handlers that the terminal on `fd` is now in mode
/// `current`, and that `found` is the mode to leave it in.
void RememberTerminalModes(int fd, const termios& found, const termios& current);
/// Forgets them: the terminal is as it was found again.
void ForgetTerminalModes();
#endif

}  // namespace veldrank

#endif  // VELDRANK_PLATFORM_ENDING_SIGNALS_H_
