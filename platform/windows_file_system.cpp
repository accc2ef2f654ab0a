// The Windows file system behind the FileSystem interface. Paths are taken as
// DOS wrote them: drive letters and UNC names are the system's own, slash and
// backslash are both separators, and the system's names are case-blind
// already. Forms that name no file on a disk are refused before anything is
// opened: the device namespaces ("\\.\", "\\?\", "\??\"), device names such as
// CON or COM1 (with any extension), a colon after the drive (a file's stream)
// and a NUL byte. Every handle opened is checked to be a disk file. Errors are
// the C library's errno values.
#include <windows.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "platform/windows_errors.h"
#include "platform/windows_file_system.h"
#include "platform/windows_text.h"

namespace veldrank {

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;
constexpr std::size_t kReadBufferSize = 16 * 1024;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  }
  return true;
}

// Whether the name, as Windows reads a last path component, is a device: its
// part before the first full stop, blanks at its end left out, is CON, PRN,
// AUX, NUL, COM1-COM9, LPT1-LPT9, CONIN$ or CONOUT$.
bool IsDeviceName(std::string_view name) {
  std::string_view stem = name.substr(0, name.find('.'));
  while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
  for (std::string_view device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"}) {
    if (EqualsIgnoringAsciiCase(stem, device)) return true;
  }
  if (stem.size() == 4 && stem[3] >= '1' && stem[3] <= '9') {
    const std::string_view prefix = stem.substr(0, 3);
    return EqualsIgnoringAsciiCase(prefix, "COM") || EqualsIgnoringAsciiCase(prefix, "LPT");
  }
  return false;
}

// A file open for reading.
class WindowsInputFile : public InputFile {
 public:
  explicit WindowsInputFile(HANDLE handle) : handle_(handle) {}
  ~WindowsInputFile() override { CloseHandle(handle_); }
  WindowsInputFile(const WindowsInputFile&) = delete;
  WindowsInputFile& operator=(const WindowsInputFile&) = delete;

  int Read(std::size_t limit, std::string* out) override {
    char buffer[kReadBufferSize];
    while (limit > 0) {
      const DWORD chunk = static_cast<DWORD>(limit < sizeof buffer ? limit : sizeof buffer);
      DWORD got = 0;
      if (!ReadFile(handle_, buffer, chunk, &got, nullptr)) return ErrnoOfLastWindowsError();
      if (got == 0) break;
      out->append(buffer, got);
      limit -= got;
    }
    return 0;
  }

  std::int64_t Size() override {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(handle_, &size)) return -1;
    return static_cast<std::int64_t>(size.QuadPart);
  }

 private:
  HANDLE handle_;
};

// Bytes written to a new file beside the target, which replaces the target in
// one move when the file is closed: others see the old file or the new one,
// never a part. The first failing write is kept and reported again by every
// later Write and by Close, which then removes the new file and leaves the old
// one whole; so does a file dropped without Close.
class WindowsOutputFile : public OutputFile {
 public:
  WindowsOutputFile(HANDLE handle, std::wstring temporary, std::wstring target)
      : handle_(handle), temporary_(std::move(temporary)), target_(std::move(target)) {
    buffer_.reserve(kBufferSize);
  }
  ~WindowsOutputFile() override {
    if (handle_ == INVALID_HANDLE_VALUE) return;
    CloseHandle(handle_);
    DeleteFileW(temporary_.c_str());
  }
  WindowsOutputFile(const WindowsOutputFile&) = delete;
  WindowsOutputFile& operator=(const WindowsOutputFile&) = delete;

  int Write(std::string_view bytes) override {
    if (handle_ == INVALID_HANDLE_VALUE) return EBADF;
    if (error_ != 0) return error_;
    if (buffer_.size() + bytes.size() <= kBufferSize) {
      buffer_ += bytes;
      return 0;
    }
    if (int error = FlushBuffer(); error != 0) return error;
    if (bytes.size() >= kBufferSize) return WriteAll(bytes);
    buffer_ += bytes;
    return 0;
  }

  int Close() override {
    if (handle_ == INVALID_HANDLE_VALUE) return EBADF;
    int error = FlushBuffer();
    if (!CloseHandle(handle_) && error == 0) error = ErrnoOfLastWindowsError();
    handle_ = INVALID_HANDLE_VALUE;
    if (error == 0 &&
        !MoveFileExW(temporary_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING)) {
      error = ErrnoOfLastWindowsError();
    }
    if (error != 0) DeleteFileW(temporary_.c_str());
    return error;
  }

 private:
  int FlushBuffer() {
    if (error_ != 0) return error_;
    const int error = WriteAll(buffer_);
    buffer_.clear();
    return error;
  }

  int WriteAll(std::string_view bytes) {
    while (!bytes.empty()) {
      const DWORD piece =
          static_cast<DWORD>(bytes.size() < kBufferSize ? bytes.size() : kBufferSize);
      DWORD put = 0;
      if (!WriteFile(handle_, bytes.data(), piece, &put, nullptr)) {
        error_ = ErrnoOfLastWindowsError();
        return error_;
      }
      if (put == 0) {
        error_ = EIO;
        return error_;
      }
      bytes.remove_prefix(put);
    }
    return 0;
  }

  HANDLE handle_;
  std::wstring temporary_;
  std::wstring target_;
  int error_ = 0;
  std::string buffer_;
};

// Bytes written at the end of an existing file (or a new one).
class WindowsAppendFile : public OutputFile {
 public:
  explicit WindowsAppendFile(HANDLE handle) : handle_(handle) {}
  ~WindowsAppendFile() override {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  WindowsAppendFile(const WindowsAppendFile&) = delete;
  WindowsAppendFile& operator=(const WindowsAppendFile&) = delete;

  int Write(std::string_view bytes) override {
    if (handle_ == INVALID_HANDLE_VALUE) return EBADF;
    if (error_ != 0) return error_;
    buffer_ += bytes;
    return 0;
  }

  int Close() override {
    if (handle_ == INVALID_HANDLE_VALUE) return EBADF;
    int error = error_;
    std::string_view rest = buffer_;
    while (error == 0 && !rest.empty()) {
      const DWORD piece = static_cast<DWORD>(rest.size() < kBufferSize ? rest.size() : kBufferSize);
      DWORD put = 0;
      if (!WriteFile(handle_, rest.data(), piece, &put, nullptr)) {
        error = ErrnoOfLastWindowsError();
      } else if (put == 0) {
        error = EIO;
      }
      rest.remove_prefix(put);
    }
    if (!CloseHandle(handle_) && error == 0) error = ErrnoOfLastWindowsError();
    handle_ = INVALID_HANDLE_VALUE;
    return error;
  }

 private:
  HANDLE handle_;
  int error_ = 0;
  std::string buffer_;
};

class WindowsFileSystem : public FileSystem {
 public:
  // The system takes the path as written, and messages show it so.
  std::string HostPath(std::string_view path) override { return std::string(path); }

  bool Exists(std::string_view path) override {
    std::wstring wide;
    return WidePath(path, &wide) == 0 &&
           GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES;
  }

  bool IsDirectory(std::string_view path) override {
    std::wstring wide;
    if (WidePath(path, &wide) != 0) return false;
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  }

  bool CanRead(std::string_view path) override {
    int error = 0;
    const HANDLE handle = OpenDiskFile(path, &error);
    if (handle == INVALID_HANDLE_VALUE) return false;
    CloseHandle(handle);
    return true;
  }

  std::unique_ptr<InputFile> OpenForReading(std::string_view path, int* error) override {
    const HANDLE handle = OpenDiskFile(path, error);
    if (handle == INVALID_HANDLE_VALUE) return nullptr;
    return std::make_unique<WindowsInputFile>(handle);
  }

  std::unique_ptr<OutputFile> Create(std::string_view path, int* error) override {
    std::wstring target;
    if ((*error = WidePath(path, &target)) != 0) return nullptr;
    // A folder's name is never a file to write; the move would fail later with
    // a vaguer error.
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      *error = EISDIR;
      return nullptr;
    }
    std::wstring temporary;
    const HANDLE handle = CreateTemporaryBeside(target, &temporary, error);
    if (handle == INVALID_HANDLE_VALUE) return nullptr;
    *error = 0;
    return std::make_unique<WindowsOutputFile>(handle, std::move(temporary), std::move(target));
  }

  std::unique_ptr<OutputFile> OpenForAppend(std::string_view path, int* error) override {
    std::wstring wide;
    if ((*error = WidePath(path, &wide)) != 0) return nullptr;
    const HANDLE handle = CreateFileW(wide.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                                      OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      *error = ErrnoOfLastWindowsError();
      return nullptr;
    }
    if (GetFileType(handle) != FILE_TYPE_DISK) {
      CloseHandle(handle);
      *error = EINVAL;
      return nullptr;
    }
    *error = 0;
    return std::make_unique<WindowsAppendFile>(handle);
  }

  int ListNames(std::string_view folder, std::vector<std::string>* names) override {
    std::wstring pattern;
    if (int error = WidePath(folder, &pattern); error != 0) return error;
    if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L':') pattern += L'\\';
    pattern += L'*';
    WIN32_FIND_DATAW entry;
    const HANDLE search = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry,
                                           FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) return ErrnoOfLastWindowsError();
    names->clear();
    do {
      const std::wstring_view name(entry.cFileName);
      if (name != L"." && name != L"..") names->push_back(BytesFromWide(name, OemCodePage()));
    } while (FindNextFileW(search, &entry));
    const DWORD last = GetLastError();
    FindClose(search);
    return last == ERROR_NO_MORE_FILES ? 0 : ErrnoOfWindowsError(last);
  }

  int Remove(std::string_view path) override {
    std::wstring wide;
    if (int error = WidePath(path, &wide); error != 0) return error;
    if (DeleteFileW(wide.c_str())) return 0;
    const int error = ErrnoOfLastWindowsError();
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      return EISDIR;
    }
    return error;
  }

  int Rename(std::string_view from, std::string_view to) override {
    std::wstring wideFrom;
    std::wstring wideTo;
    if (int error = WidePath(from, &wideFrom); error != 0) return error;
    if (int error = WidePath(to, &wideTo); error != 0) return error;
    if (MoveFileExW(wideFrom.c_str(), wideTo.c_str(), MOVEFILE_REPLACE_EXISTING)) return 0;
    return ErrnoOfLastWindowsError();
  }

  // Windows keeps no permission bits: a file is read-only or it is not.
  int GetMode(std::string_view path, unsigned* mode) override {
    std::wstring wide;
    if (int error = WidePath(path, &wide); error != 0) return error;
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return ErrnoOfLastWindowsError();
    *mode = (attributes & FILE_ATTRIBUTE_READONLY) != 0 ? 0444u : 0666u;
    return 0;
  }

  int SetMode(std::string_view path, unsigned mode) override {
    std::wstring wide;
    if (int error = WidePath(path, &wide); error != 0) return error;
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return ErrnoOfLastWindowsError();
    const DWORD wanted = (mode & 0200u) != 0
                             ? (attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY))
                             : (attributes | FILE_ATTRIBUTE_READONLY);
    if (wanted == attributes) return 0;
    return SetFileAttributesW(wide.c_str(), wanted) ? 0 : ErrnoOfLastWindowsError();
  }

 private:
  // The UTF-16 path for the system calls; 0 or the error number of a refused form.
  static int WidePath(std::string_view path, std::wstring* wide) {
    if (const int error = CheckWindowsPath(path); error != 0) return error;
    *wide = WideFromBytes(path, OemCodePage());
    return 0;
  }

  // Opens an existing disk file for reading, shared with every other program
  // (the game may have it open). A folder gives EISDIR, a device EINVAL.
  static HANDLE OpenDiskFile(std::string_view path, int* error) {
    std::wstring wide;
    if ((*error = WidePath(path, &wide)) != 0) return INVALID_HANDLE_VALUE;
    const HANDLE handle = CreateFileW(wide.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      *error = ErrnoOfLastWindowsError();
      const DWORD attributes = GetFileAttributesW(wide.c_str());
      if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        *error = EISDIR;
      }
      return INVALID_HANDLE_VALUE;
    }
    BY_HANDLE_FILE_INFORMATION information;
    if (GetFileType(handle) != FILE_TYPE_DISK) {
      *error = EINVAL;
    } else if (GetFileInformationByHandle(handle, &information) &&
               (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      *error = EISDIR;
    } else {
      *error = 0;
      return handle;
    }
    CloseHandle(handle);
    return INVALID_HANDLE_VALUE;
  }

  // A new, empty file in the target's folder, made exclusively (CREATE_NEW):
  // the target's name followed by "." and a number not in use.
  HANDLE CreateTemporaryBeside(const std::wstring& target, std::wstring* temporary, int* error) {
    for (int attempt = 0; attempt < 100; ++attempt) {
      *temporary = target + L".~" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                   std::to_wstring(++temporaryCount_);
      const HANDLE handle = CreateFileW(temporary->c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
      if (handle != INVALID_HANDLE_VALUE) return handle;
      if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) break;
    }
    *error = ErrnoOfLastWindowsError();
    return INVALID_HANDLE_VALUE;
  }

  unsigned long temporaryCount_ = 0;
};

}  // namespace

int CheckWindowsPath(std::string_view path) {
  if (path.find('\0') != std::string_view::npos) return EINVAL;
  // "\\.\" and "\\?\" (also written with slashes) and "\??\" reach devices
  // and the raw namespace of the system, past its checks of names.
  if (path.size() >= 4 && IsSeparator(path[0]) && IsSeparator(path[3]) &&
      ((IsSeparator(path[1]) && (path[2] == '.' || path[2] == '?')) ||
       (path[1] == '?' && path[2] == '?'))) {
    return EINVAL;
  }
  // A colon after the drive letter names one of a file's streams.
  const std::size_t colon = path.find(':');
  if (colon != std::string_view::npos && (colon != 1 || !IsAsciiLetter(path[0]) ||
                                          path.find(':', colon + 1) != std::string_view::npos)) {
    return EINVAL;
  }
  std::size_t start = 0;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (IsSeparator(path[i]) || path[i] == ':') start = i + 1;
  }
  if (IsDeviceName(path.substr(start))) return EINVAL;
  return 0;
}

std::unique_ptr<FileSystem> MakeHostFileSystem() { return std::make_unique<WindowsFileSystem>(); }

}  // namespace veldrank
