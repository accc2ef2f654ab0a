// What Ctrl-C, Ctrl-Break, a closed console window, a log-off or a shut-down
// must still do on Windows: remove the lock files and temporary files of the
// cleanup list, and put the console's modes back. The system calls the control
// handler on a thread of its own, so the list is kept under a mutex that the
// file system takes while it makes or removes a file; the handler takes it and
// keeps it until the program ends. These tables are, as on POSIX, the program's only
// globals: the handler gets nothing but the event's number.
#include <windows.h>

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ending_signals.h"
#include "platform/windows/console_state.h"
#include "platform/windows/text.h"

namespace veldrank {
namespace {

struct CleanupList {
  std::recursive_mutex lock;
  std::vector<std::wstring> paths;
};
CleanupList g_cleanup;

BOOL WINAPI EndOnControlEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      break;
    default:
      return FALSE;
  }
  // Never given back: nothing may be made or removed any more while the program ends.
  g_cleanup.lock.lock();
  RemoveCleanupFiles();
  RestoreConsoleModes();
  // Not handled here: the system's own handler ends the program, as it would
  // have without this one.
  return FALSE;
}

// The path as the handler removes it and as it is compared: both separators
// are the same one to the system.
std::wstring CleanupForm(std::string_view hostPath) {
  std::wstring wide = WideFromBytes(hostPath, OemCodePage());
  for (wchar_t& c : wide) {
    if (c == L'/') c = L'\\';
  }
  return wide;
}

}  // namespace

void InstallEndingSignalHandlers() { SetConsoleCtrlHandler(EndOnControlEvent, TRUE); }

EndingSignalsBlocked::EndingSignalsBlocked() { g_cleanup.lock.lock(); }

EndingSignalsBlocked::~EndingSignalsBlocked() { g_cleanup.lock.unlock(); }

void RemoveCleanupFiles() {
  const std::lock_guard<std::recursive_mutex> guard(g_cleanup.lock);
  for (const std::wstring& path : g_cleanup.paths) DeleteFileW(path.c_str());
  g_cleanup.paths.clear();
}

bool AddToCleanup(std::string_view hostPath) {
  if (hostPath.empty()) return false;
  const std::lock_guard<std::recursive_mutex> guard(g_cleanup.lock);
  g_cleanup.paths.push_back(CleanupForm(hostPath));
  return true;
}

void DropFromCleanup(std::string_view hostPath) {
  const std::wstring wide = CleanupForm(hostPath);
  const std::lock_guard<std::recursive_mutex> guard(g_cleanup.lock);
  for (auto it = g_cleanup.paths.begin(); it != g_cleanup.paths.end(); ++it) {
    // The system's names are case-blind: a removal under another letter case
    // removes the same file.
    if (CompareStringOrdinal(it->c_str(), static_cast<int>(it->size()), wide.c_str(),
                             static_cast<int>(wide.size()), TRUE) == CSTR_EQUAL) {
      g_cleanup.paths.erase(it);
      return;
    }
  }
}

}  // namespace veldrank
