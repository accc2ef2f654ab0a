// Where the program lives on Windows, found as DOS found it: the folder of the
// path it was started by, made full against the current folder (a drive's own
// current folder for "C:VELDRANK"). A start path without a folder, as a command
// prompt gives for a program found in the current folder or on PATH, names the
// folder of the program's own module instead. A link's folder is the program's
// home, as on POSIX: the start path is not resolved.
#include <windows.h>

#include <string>
#include <string_view>

#include "platform/process.h"
#include "platform/windows/text.h"

namespace veldrank {

namespace {

// The end of the folder part of a start path: the position after its last
// separator, or after "C:"; 0 when it names no folder.
std::size_t FolderEnd(std::wstring_view path) {
  const std::size_t separator = path.find_last_of(L"\\/");
  if (separator != std::wstring_view::npos) return separator + 1;
  if (path.size() >= 2 && path[1] == L':') return 2;
  return 0;
}

std::wstring FullPath(const std::wstring& path) {
  std::wstring full(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0) return path;
    if (length < full.size()) {
      full.resize(length);
      return full;
    }
    full.resize(length);
  }
}

std::wstring ModulePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return std::wstring();
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

// The start path as the system passed it (main's arguments are in the ANSI
// code page), or the module's path when it names no folder.
std::wstring StartPath(std::string_view argv0) {
  const std::wstring given = WideFromBytes(argv0, CP_ACP);
  if (FolderEnd(given) > 0) return given;
  return ModulePath();
}

}  // namespace

std::string ProgramDirectory(std::string_view argv0) {
  const std::wstring start = StartPath(argv0);
  std::wstring folder = start.substr(0, FolderEnd(start));
  folder = folder.empty() ? FullPath(L".") : FullPath(folder);
  if (folder.empty() || (folder.back() != L'\\' && folder.back() != L'/')) folder += L'\\';
  return BytesFromWide(folder, OemCodePage());
}

std::string ProgramFileName(std::string_view argv0) {
  const std::wstring start = StartPath(argv0);
  return BytesFromWide(std::wstring_view(start).substr(FolderEnd(start)), OemCodePage());
}

}  // namespace veldrank
