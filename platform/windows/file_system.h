// The path rules of the Windows file system, apart from the file system itself
// so that they can be tested as a table.
#ifndef VELDRANK_PLATFORM_WINDOWS_FILE_SYSTEM_H_
#define VELDRANK_PLATFORM_WINDOWS_FILE_SYSTEM_H_

#include <string_view>

namespace veldrank {

/// 0 when the path text may be given to the system; EINVAL for a form that
/// names no file on a disk: a device namespace ("\\.\", "\\?\", "\??\"), a
/// device name as its last part (CON, NUL, COM1, LPT1.TXT ...), a colon
/// anywhere but after a leading drive letter, or a NUL byte.
int CheckWindowsPath(std::string_view path);

}  // namespace veldrank

#endif  // VELDRANK_PLATFORM_WINDOWS_FILE_SYSTEM_H_
