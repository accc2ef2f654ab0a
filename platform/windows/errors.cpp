// The table follows the C library's own mapping of Windows errors to errno
// values (the one behind _open and _unlink). Where that mapping gives EINVAL or
// a vaguer number, these name what happened: a full disk by handle (ENOSPC), a
// name that cannot exist (ENOENT), a folder expected (ENOTDIR), a name too long
// (ENAMETOOLONG), a loop of links (ELOOP), an end of file (EIO), an operation
// the device lacks (ENOSYS).
#include "platform/windows/errors.h"

#include <windows.h>

#include <cerrno>

namespace veldrank {

namespace {

struct ErrorPair {
  unsigned long windowsError;
  int errnoValue;
};

constexpr ErrorPair kErrors[] = {
    {ERROR_INVALID_FUNCTION, EINVAL},
    {ERROR_FILE_NOT_FOUND, ENOENT},
    {ERROR_PATH_NOT_FOUND, ENOENT},
    {ERROR_TOO_MANY_OPEN_FILES, EMFILE},
    {ERROR_ACCESS_DENIED, EACCES},
    {ERROR_INVALID_HANDLE, EBADF},
    {ERROR_ARENA_TRASHED, ENOMEM},
    {ERROR_NOT_ENOUGH_MEMORY, ENOMEM},
    {ERROR_INVALID_BLOCK, ENOMEM},
    {ERROR_BAD_ENVIRONMENT, E2BIG},
    {ERROR_BAD_FORMAT, ENOEXEC},
    {ERROR_INVALID_ACCESS, EINVAL},
    {ERROR_INVALID_DATA, EINVAL},
    {ERROR_OUTOFMEMORY, ENOMEM},
    {ERROR_INVALID_DRIVE, ENOENT},
    {ERROR_CURRENT_DIRECTORY, EACCES},
    {ERROR_NOT_SAME_DEVICE, EXDEV},
    {ERROR_NO_MORE_FILES, ENOENT},
    {ERROR_WRITE_PROTECT, EACCES},
    {ERROR_SHARING_VIOLATION, EACCES},
    {ERROR_LOCK_VIOLATION, EACCES},
    {ERROR_HANDLE_EOF, EIO},
    {ERROR_HANDLE_DISK_FULL, ENOSPC},
    {ERROR_NOT_SUPPORTED, ENOSYS},
    {ERROR_BAD_NETPATH, ENOENT},
    {ERROR_NETWORK_ACCESS_DENIED, EACCES},
    {ERROR_BAD_NET_NAME, ENOENT},
    {ERROR_FILE_EXISTS, EEXIST},
    {ERROR_CANNOT_MAKE, EACCES},
    {ERROR_FAIL_I24, EACCES},
    {ERROR_INVALID_PARAMETER, EINVAL},
    {ERROR_NO_PROC_SLOTS, EAGAIN},
    {ERROR_DRIVE_LOCKED, EACCES},
    {ERROR_BROKEN_PIPE, EPIPE},
    {ERROR_DISK_FULL, ENOSPC},
    {ERROR_INVALID_TARGET_HANDLE, EBADF},
    {ERROR_INVALID_NAME, ENOENT},
    {ERROR_WAIT_NO_CHILDREN, ECHILD},
    {ERROR_CHILD_NOT_COMPLETE, ECHILD},
    {ERROR_DIRECT_ACCESS_HANDLE, EBADF},
    {ERROR_NEGATIVE_SEEK, EINVAL},
    {ERROR_SEEK_ON_DEVICE, EACCES},
    {ERROR_DIR_NOT_EMPTY, ENOTEMPTY},
    {ERROR_NOT_LOCKED, EACCES},
    {ERROR_BAD_PATHNAME, ENOENT},
    {ERROR_MAX_THRDS_REACHED, EAGAIN},
    {ERROR_LOCK_FAILED, EACCES},
    {ERROR_ALREADY_EXISTS, EEXIST},
    {ERROR_FILENAME_EXCED_RANGE, ENAMETOOLONG},
    {ERROR_NESTING_NOT_ALLOWED, EAGAIN},
    {ERROR_DIRECTORY, ENOTDIR},
    {ERROR_NOT_ENOUGH_QUOTA, ENOMEM},
    {ERROR_CANT_RESOLVE_FILENAME, ELOOP},
};

}  // namespace

int ErrnoOfWindowsError(unsigned long windowsError) {
  for (const ErrorPair& pair : kErrors) {
    if (pair.windowsError == windowsError) return pair.errnoValue;
  }
  // The C library's ranges: the sharing and media errors are "no access", the
  // damaged-program errors "not an executable".
  if (windowsError >= ERROR_WRITE_PROTECT && windowsError <= ERROR_SHARING_BUFFER_EXCEEDED) {
    return EACCES;
  }
  if (windowsError >= ERROR_INVALID_STARTING_CODESEG &&
      windowsError <= ERROR_INFLOOP_IN_RELOC_CHAIN) {
    return ENOEXEC;
  }
  return EINVAL;
}

int ErrnoOfLastWindowsError() {
  const DWORD error = GetLastError();
  return error == ERROR_SUCCESS ? EIO : ErrnoOfWindowsError(error);
}

}  // namespace veldrank
