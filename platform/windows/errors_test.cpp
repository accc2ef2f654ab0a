#include "platform/windows/errors.h"

#include <windows.h>

#include <cerrno>
#include <string>

#include <gtest/gtest.h>

#include "platform/errors.h"

namespace veldrank {
namespace {

TEST(WindowsErrorsTest, SystemErrorsBecomeTheCLibrarysNumbers) {
  struct Case {
    DWORD windowsError;
    int errnoValue;
  };
  const Case cases[] = {
      {ERROR_FILE_NOT_FOUND, ENOENT},    {ERROR_PATH_NOT_FOUND, ENOENT},
      {ERROR_INVALID_DRIVE, ENOENT},     {ERROR_BAD_NETPATH, ENOENT},
      {ERROR_INVALID_NAME, ENOENT},      {ERROR_ACCESS_DENIED, EACCES},
      {ERROR_SHARING_VIOLATION, EACCES}, {ERROR_LOCK_VIOLATION, EACCES},
      {ERROR_WRITE_PROTECT, EACCES},     {ERROR_NOT_READY, EACCES},
      {ERROR_DISK_FULL, ENOSPC},         {ERROR_HANDLE_DISK_FULL, ENOSPC},
      {ERROR_FILE_EXISTS, EEXIST},       {ERROR_ALREADY_EXISTS, EEXIST},
      {ERROR_NOT_SAME_DEVICE, EXDEV},    {ERROR_DIRECTORY, ENOTDIR},
      {ERROR_DIR_NOT_EMPTY, ENOTEMPTY},  {ERROR_INVALID_HANDLE, EBADF},
      {ERROR_BROKEN_PIPE, EPIPE},        {ERROR_TOO_MANY_OPEN_FILES, EMFILE},
      {ERROR_NOT_ENOUGH_MEMORY, ENOMEM}, {ERROR_FILENAME_EXCED_RANGE, ENAMETOOLONG},
      {ERROR_BAD_EXE_FORMAT, ENOEXEC},   {ERROR_INVALID_STARTING_CODESEG, ENOEXEC},
      {ERROR_INVALID_PARAMETER, EINVAL}, {ERROR_CALL_NOT_IMPLEMENTED, EINVAL},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ErrnoOfWindowsError(c.windowsError), c.errnoValue)
        << "Windows error " << c.windowsError;
  }
}

TEST(WindowsErrorsTest, LastErrorOrNone) {
  SetLastError(ERROR_DISK_FULL);
  EXPECT_EQ(ErrnoOfLastWindowsError(), ENOSPC);
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(ErrnoOfLastWindowsError(), EIO) << "a failure is never reported as no error";
}

// The screen line as on POSIX, with the C library's texts; the numbers are the
// C library's own (ENODATA is 120 here).
TEST(WindowsErrorsTest, RunStopLinesHaveTheTextsOfPosix) {
  struct Case {
    int code;
    std::string text;
  };
  const Case cases[] = {
      {ENOENT, "No such file or directory"}, {EACCES, "Permission denied"},
      {ENOSPC, "No space left on device"},   {EISDIR, "Is a directory"},
      {EBADF, "Bad file descriptor"},        {ENODATA, "No data available"},
  };
  for (const Case& c : cases) {
    const RunStop error(c.code, "creating lock file", "C:\\BBS\\TOP.ANX");
    EXPECT_EQ(error.line(), "Runtime error " + std::to_string(c.code) +
                                " creating lock file C:\\BBS\\TOP.ANX: " + c.text);
  }
}

}  // namespace
}  // namespace veldrank
