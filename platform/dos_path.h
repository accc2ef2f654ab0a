// DOS-style path texts turned into host paths, as text only: backslashes become
// slashes and a leading drive letter is dropped. Letter case is left alone here.
#ifndef VELDRANK_PLATFORM_DOS_PATH_H_
#define VELDRANK_PLATFORM_DOS_PATH_H_

#include <string>
#include <string_view>

namespace veldrank {

/// The host form of a DOS path text: every "\" becomes "/", and a leading drive
/// letter with its colon ("C:") is dropped. Never fails; touches no disk.
std::string DosPathToHost(std::string_view dosPath);

}  // namespace veldrank

#endif  // VELDRANK_PLATFORM_DOS_PATH_H_
