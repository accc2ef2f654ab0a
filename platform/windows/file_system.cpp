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
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/text.h"
#include "platform/buffered_output_file.h"
#include "platform/ending_signals.h"
#include "platform/file_system.h"
#include "platform/windows/errors.h"
#include "platform/windows/file_system.h"
#include "platform/windows/text.h"

namespace veldrank {

namespace {

constexpr std::size_t kReadBufferSize = 16 * 1024;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Whether the name, as Windows reads a last path component, is a device: its
// part before the first full stop, blanks at its end left out, is CON, PRN,
// AUX, NUL, COM1-COM9, LPT1-LPT9, CONIN$ or CONOUT$.
bool IsDeviceName(std::string_view name) {
  std::string_view stem = name.substr(0, name.find('.'));
  while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
  for (std::string_view device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"}) {
    if (EqualIgnoringAsciiCase(stem, device)) return true;
  }
  if (stem.size() == 4 && stem[3] >= '1' && stem[3] <= '9') {
    const std::string_view prefix = stem.substr(0, 3);
    return EqualIgnoringAsciiCase(prefix, "COM") || EqualIgnoringAsciiCase(prefix, "LPT");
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

// A file written through its handle, buffered. `claim` is a second handle of
// the file, for reading (a handle without data access takes no part in
// sharing) and sharing everything: it keeps the file claimed after Close until
// the object is destroyed (RemoveLeftover's open, which shares nothing, fails
// while it is open), and yet lets the file be renamed into place.
class WindowsOutputFile : public BufferedOutputFile {
 public:
  WindowsOutputFile(HANDLE handle, HANDLE claim) : handle_(handle), claim_(claim) {}
  ~WindowsOutputFile() override {
    if (handle_ != INVALID_HANDLE_VALUE) Close();
    CloseHandle(claim_);
  }
  WindowsOutputFile(const WindowsOutputFile&) = delete;
  WindowsOutputFile& operator=(const WindowsOutputFile&) = delete;

  int Sync() override {
    if (handle_ == INVALID_HANDLE_VALUE) return EBADF;
    if (const int error = FlushBuffer(); error != 0) return error;
    if (!FlushFileBuffers(handle_)) return Fail(ErrnoOfLastWindowsError());
    return 0;
  }

  int Close() override {
    if (handle_ == INVALID_HANDLE_VALUE) return EBADF;
    int error = FlushBeforeClose();
    if (!CloseHandle(handle_) && error == 0) error = ErrnoOfLastWindowsError();
    handle_ = INVALID_HANDLE_VALUE;
    return error;
  }

 protected:
  bool IsOpen() const override { return handle_ != INVALID_HANDLE_VALUE; }

  int WriteSome(std::string_view bytes, std::size_t* put) override {
    constexpr std::size_t kLargestWrite = 1 << 30;
    const DWORD piece =
        static_cast<DWORD>(bytes.size() < kLargestWrite ? bytes.size() : kLargestWrite);
    DWORD written = 0;
    if (!WriteFile(handle_, bytes.data(), piece, &written, nullptr)) {
      return ErrnoOfLastWindowsError();
    }
    *put = written;
    return 0;
  }

 private:
  HANDLE handle_;
  HANDLE claim_;
};

// Whether the attributes name a file that is neither a folder nor a reparse
// point (a symbolic link, a junction, a mount point).
bool IsPlainFile(DWORD attributes) {
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes &
          (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)) == 0;
}

// A path as GetFinalPathNameByHandleW gives it, without the "\\?\" it puts
// before every path: "\\?\C:\X" is "C:\X", "\\?\UNC\server\share" is
// "\\server\share".
std::wstring WithoutRawPrefix(std::wstring path) {
  if (path.rfind(L"\\\\?\\UNC\\", 0) == 0) return L"\\\\" + path.substr(8);
  if (path.rfind(L"\\\\?\\", 0) == 0) return path.substr(4);
  return path;
}

// A change notification on a folder's file names.
class WindowsFolderWatch : public FolderWatch {
 public:
  explicit WindowsFolderWatch(HANDLE handle) : handle_(handle) {}
  ~WindowsFolderWatch() override { FindCloseChangeNotification(handle_); }
  WindowsFolderWatch(const WindowsFolderWatch&) = delete;
  WindowsFolderWatch& operator=(const WindowsFolderWatch&) = delete;

  void Wait(std::chrono::nanoseconds timeout) override {
    // Whole milliseconds, rounded up, so that a wait never ends before its time.
    const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(timeout).count();
    const DWORD wait = milliseconds <= 0 ? 0 : static_cast<DWORD>(milliseconds);
    // Signalled: the next Wait waits for a change after this one.
    if (WaitForSingleObject(handle_, wait) == WAIT_OBJECT_0) FindNextChangeNotification(handle_);
  }

 private:
  HANDLE handle_;
};

class WindowsFileSystem : public FileSystem {
 public:
  // The system takes the path as written, and messages show it so; only a last
  // part that names a file or folder takes its letter case on the disk, so that
  // a file replaced under another case keeps its name.
  std::string HostPath(std::string_view path) override {
    std::string host;
    FindOnDisk(path, &host, nullptr);
    return host;
  }

  // Windows keeps no permission bits: a file is read-only or it is not; nor an
  // owner that a replacement could keep. A link is not followed.
  int Lookup(std::string_view path, std::string* hostPath, FileAttributes* attributes) override {
    DWORD found = INVALID_FILE_ATTRIBUTES;
    if (!FindOnDisk(path, hostPath, &found)) {
      std::wstring wide;
      if (int error = WidePath(path, &wide); error != 0) return error;
      found = GetFileAttributesW(wide.c_str());
      if (found == INVALID_FILE_ATTRIBUTES) return ErrnoOfLastWindowsError();
    }
    // A folder, a folder's link or a junction among them, cannot be replaced by
    // a file's rename on Windows.
    if (!IsPlainFile(found)) return (found & FILE_ATTRIBUTE_DIRECTORY) != 0 ? EISDIR : EINVAL;
    attributes->mode = (found & FILE_ATTRIBUTE_READONLY) != 0 ? 0444u : 0666u;
    attributes->owner = -1;
    attributes->group = -1;
    return 0;
  }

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

  // CREATE_NEW fails on any name that exists; FILE_FLAG_OPEN_REPARSE_POINT
  // makes a link at the name count as existing rather than be followed (a
  // dangling one would otherwise create the file it leads to). Windows keeps no
  // permission bits: `like` has nothing to give but the read-only attribute,
  // which a file still to be written cannot take.
  std::unique_ptr<OutputFile> CreateNew(std::string_view path, const FileAttributes* like,
                                        int* error) override {
    (void)like;
    std::wstring wide;
    if ((*error = WidePath(path, &wide)) != 0) return nullptr;
    if (wide.empty() || IsSeparator(path.back()) || path.back() == ':') {
      *error = EISDIR;
      return nullptr;
    }
    HANDLE handle = INVALID_HANDLE_VALUE;
    HANDLE claim = INVALID_HANDLE_VALUE;
    {
      // Created and entered in the cleanup list as one step for the control handler.
      const EndingSignalsBlocked blocked;
      handle = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
      if (handle == INVALID_HANDLE_VALUE) {
        *error = ErrnoOfLastWindowsError();
        return nullptr;
      }
      if (GetFileType(handle) != FILE_TYPE_DISK) {
        CloseHandle(handle);
        *error = ENXIO;
        return nullptr;
      }
      claim = CreateFileW(wide.c_str(), FILE_READ_DATA, kShareAll, nullptr, OPEN_EXISTING,
                          FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
      if (claim == INVALID_HANDLE_VALUE) {
        *error = ErrnoOfLastWindowsError();
        CloseHandle(handle);
        DeleteFileW(wide.c_str());
        return nullptr;
      }
      AddToCleanup(path);
    }
    *error = 0;
    return std::make_unique<WindowsOutputFile>(handle, claim);
  }

  int CreateEmpty(std::string_view path) override {
    int error = 0;
    std::unique_ptr<OutputFile> file = CreateNew(path, nullptr, &error);
    return file != nullptr ? file->Close() : error;
  }

  // Every link followed, by the system itself; the path as given when it names
  // nothing that can be opened.
  std::string FinalPath(std::string_view path) override {
    std::wstring wide;
    if (WidePath(path, &wide) != 0) return std::string(path);
    // FILE_FLAG_BACKUP_SEMANTICS opens a folder too; no access is asked for.
    const HANDLE handle = CreateFileW(wide.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return std::string(path);
    std::wstring final(MAX_PATH, L'\0');
    DWORD length = 0;
    for (;;) {
      length = GetFinalPathNameByHandleW(handle, final.data(), static_cast<DWORD>(final.size()),
                                         FILE_NAME_NORMALIZED);
      if (length == 0 || length < final.size()) break;
      final.resize(length);
    }
    CloseHandle(handle);
    if (length == 0) return std::string(path);
    final.resize(length);
    return BytesFromWide(WithoutRawPrefix(std::move(final)), OemCodePage());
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
    if (DeleteFileW(wide.c_str())) {
      DropFromCleanup(path);
      return 0;
    }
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
    // A read-only file is not replaced: Windows refuses it, and so must every
    // system that runs this build (Wine would not).
    const DWORD target = GetFileAttributesW(wideTo.c_str());
    if (target != INVALID_FILE_ATTRIBUTES && (target & FILE_ATTRIBUTE_READONLY) != 0) {
      return EACCES;
    }
    // A link at the new name is replaced, not followed, as a rename does.
    if (!MoveFileExW(wideFrom.c_str(), wideTo.c_str(), MOVEFILE_REPLACE_EXISTING)) {
      return ErrnoOfLastWindowsError();
    }
    DropFromCleanup(from);
    return 0;
  }

  // The system finds names without regard to letter case itself.
  using FileSystem::AnyNamed;
  bool AnyNamed(std::span<const std::string_view> paths) override {
    for (const std::string_view path : paths) {
      if (Exists(path)) return true;
    }
    return false;
  }

  std::unique_ptr<FolderWatch> WatchFolderOf(std::string_view path) override {
    std::wstring wide;
    if (WidePath(path, &wide) != 0) return nullptr;
    const std::size_t separator = wide.find_last_of(L"\\/");
    std::wstring folder = wide.substr(0, separator == std::wstring::npos ? 0 : separator + 1);
    if (folder.empty()) folder = wide.size() >= 2 && wide[1] == L':' ? wide.substr(0, 2) : L".";
    const HANDLE handle =
        FindFirstChangeNotificationW(folder.c_str(), FALSE, FILE_NOTIFY_CHANGE_FILE_NAME);
    if (handle == INVALID_HANDLE_VALUE) return nullptr;
    return std::make_unique<WindowsFolderWatch>(handle);
  }

  // A file made by CreateNew is claimed by a handle kept open until its object
  // is destroyed, after Close too, so that Replace's rename comes while it is
  // still claimed. The test opens the file for deletion sharing nothing, which
  // only succeeds when no program has it open, and deletes it through that
  // handle: the test and the removal are one step.
  int RemoveLeftover(std::string_view path) override {
    std::wstring wide;
    if (int error = WidePath(path, &wide); error != 0) return error;
    const HANDLE handle =
        CreateFileW(wide.c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
                    FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      return GetLastError() == ERROR_SHARING_VIOLATION ? EBUSY : ErrnoOfLastWindowsError();
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileInformationByHandle(handle, &info) &&
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) ==
            FILE_ATTRIBUTE_DIRECTORY) {
      CloseHandle(handle);
      return EISDIR;
    }
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = TRUE;
    const EndingSignalsBlocked blocked;
    const bool removed =
        SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof disposition);
    const int error = removed ? 0 : ErrnoOfLastWindowsError();
    CloseHandle(handle);
    if (removed) DropFromCleanup(path);
    return error;
  }

 private:
  // *host: `path` with its last part as the disk has it, when that part names
  // a file or folder that the system finds; `path` as given otherwise. True
  // when it was found, with its attributes (a link's own) in *found.
  static bool FindOnDisk(std::string_view path, std::string* host, DWORD* found) {
    *host = std::string(path);
    std::size_t start = path.size();
    while (start > 0 && !IsSeparator(path[start - 1]) && path[start - 1] != ':') --start;
    const std::string_view name = path.substr(start);
    std::wstring wide;
    if (name.empty() || name == "." || name == ".." ||
        name.find_first_of("*?") != std::string_view::npos || WidePath(path, &wide) != 0) {
      return false;
    }
    WIN32_FIND_DATAW entry;
    const HANDLE search =
        FindFirstFileExW(wide.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) return false;
    FindClose(search);
    *host = std::string(path.substr(0, start)) + BytesFromWide(entry.cFileName, OemCodePage());
    if (found != nullptr) *found = entry.dwFileAttributes;
    return true;
  }

  // The UTF-16 path for the system calls; 0 or the error number of a refused form.
  static int WidePath(std::string_view path, std::wstring* wide) {
    if (const int error = CheckWindowsPath(path); error != 0) return error;
    *wide = WideFromBytes(path, OemCodePage());
    return 0;
  }

  // Opens an existing disk file for reading, shared with every other program
  // (the game may have it open). A folder gives EISDIR, anything but a disk
  // file ENXIO.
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
      *error = ENXIO;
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
