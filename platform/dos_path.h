// DOS-style path texts, as text only: the operations on the paths of the
// configuration and of SETUP, and their host form, where backslashes become
// slashes and a leading drive letter is dropped. None of them touches the disk,
// and letter case is left alone here.
#ifndef VELDRANK_PLATFORM_DOS_PATH_H_
#define VELDRANK_PLATFORM_DOS_PATH_H_

#include <string>
#include <string_view>

#include "base/bounded_text.h"

namespace veldrank {

/// The host form of a DOS path text: every "\" becomes "/", and a leading drive
/// letter with its colon ("C:") is dropped. Never fails; touches no disk.
std::string DosPathToHost(std::string_view dosPath);

/// DosPathToHost into *host, whose room is reused: no allocation when it holds
/// the path's length already.
void DosPathToHost(std::string_view dosPath, std::string* host);

/// The part of a DOS path text that its host form maps: the text without a
/// leading drive letter and its colon. Its host form has the same length, and
/// differs only where it holds a backslash.
std::string_view WithoutDrive(std::string_view dosPath);

/// The path without its extension: the part before the last full stop of its
/// last name, or the whole path when that name has none or starts with it.
Text255 WithoutExtension(std::string_view path);

/// The path with a backslash appended, unless it is empty or already ends in a
/// backslash, a slash or a colon.
Text255 WithBackslash(std::string_view path);

}  // namespace veldrank

#endif  // VELDRANK_PLATFORM_DOS_PATH_H_
