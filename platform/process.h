// The program's own directory and file name, found from the path by which it
// was started. Each system's form (posix/process.cpp, windows/process.cpp)
// says how it reads that path.
#ifndef VELDRANK_PLATFORM_PROCESS_H_
#define VELDRANK_PLATFORM_PROCESS_H_

#include <string>
#include <string_view>

namespace veldrank {

/// The directory of the start path argv0, made absolute against the current
/// directory and ending in a separator. A start path that names no directory
/// is found where the system found the program. Links are not resolved: a
/// link's folder is the program's home.
std::string ProgramDirectory(std::string_view argv0);

/// The program's own file name as started: the part of argv0 after its directory.
std::string ProgramFileName(std::string_view argv0);

/// Whether this system runs DOS batch files itself, as Windows does, so that a
/// batch file can start this program. Elsewhere a DOS batch file runs only
/// inside a DOS emulator, which cannot start a program of the host.
#if defined(_WIN32)
inline constexpr bool kHostRunsDosBatchFiles = true;
#else
inline constexpr bool kHostRunsDosBatchFiles = false;
#endif

}  // namespace veldrank

#endif  // VELDRANK_PLATFORM_PROCESS_H_
