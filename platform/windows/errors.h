// The C library's error number for a Windows system error, so that the
// "Runtime error N" line and the exit code name the same numbers on Windows as
// the C library does (ENOENT, EACCES, ENOSPC ...).
#ifndef VELDRANK_PLATFORM_WINDOWS_ERRORS_H_
#define VELDRANK_PLATFORM_WINDOWS_ERRORS_H_

namespace veldrank {

/// The errno value for a Windows error code (GetLastError). Codes the table
/// does not know give EINVAL, as the C library's own mapping does.
int ErrnoOfWindowsError(unsigned long windowsError);

/// ErrnoOfWindowsError of GetLastError(); EIO when the system gave no error code.
int ErrnoOfLastWindowsError();

}  // namespace veldrank

#endif  // VELDRANK_PLATFORM_WINDOWS_ERRORS_H_
