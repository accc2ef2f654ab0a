// The host's file system behind the FileSystem interface. DOS path texts are
// mapped to host paths and every component that does not exist in the letter
// case given is looked up case-blind, as DOS names were. Errors are errno values.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/text.h"
#include "platform/dos_path.h"
#include "platform/file_system.h"

namespace veldrank {

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;
constexpr std::size_t kReadBufferSize = 16 * 1024;

// The entry of `directory` ("" for the current one) that matches `name` without
// regard to ASCII letter case, the first in byte order; nothing when none does.
std::optional<std::string> FindCaseBlind(const std::string& directory, std::string_view name) {
  DIR* dir = opendir(directory.empty() ? "." : directory.c_str());
  if (dir == nullptr) return std::nullopt;
  std::optional<std::string> best;
  while (const dirent* entry = readdir(dir)) {
    std::string_view entryName(entry->d_name);
    if (entryName == "." || entryName == "..") continue;
    if (!EqualIgnoringAsciiCase(entryName, name)) continue;
    // std::string compares as unsigned bytes, which is the byte order wanted.
    if (!best || std::string(entryName) < *best) best = std::string(entryName);
  }
  closedir(dir);
  return best;
}

std::string JoinPath(const std::string& base, std::string_view component) {
  std::string joined = base;
  if (!joined.empty() && joined.back() != '/') joined += '/';
  joined += component;
  return joined;
}

int OpenRetrying(const std::string& path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = open(path.c_str(), flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Closes a descriptor; 0 or the error number. An interrupted close is not
// retried: the descriptor is gone either way on the hosts this runs on.
int CloseDescriptor(int fd) {
  if (close(fd) == 0 || errno == EINTR) return 0;
  return errno;
}

class PosixInputFile : public InputFile {
 public:
  explicit PosixInputFile(int fd) : fd_(fd) {}
  ~PosixInputFile() override { CloseDescriptor(fd_); }
  PosixInputFile(const PosixInputFile&) = delete;
  PosixInputFile& operator=(const PosixInputFile&) = delete;

  // Reads through a buffer on the stack and appends only what came: growing
  // *out by a whole chunk first would clear and then give back pages for every
  // small file read.
  int Read(std::size_t limit, std::string* out) override {
    char buffer[kReadBufferSize];
    while (limit > 0) {
      const std::size_t chunk = limit < sizeof buffer ? limit : sizeof buffer;
      const ssize_t got = read(fd_, buffer, chunk);
      if (got < 0) {
        if (errno == EINTR) continue;
        return errno;
      }
      if (got == 0) break;
      out->append(buffer, static_cast<std::size_t>(got));
      limit -= static_cast<std::size_t>(got);
    }
    return 0;
  }

  std::int64_t Size() override {
    struct stat info;
    if (fstat(fd_, &info) != 0) return -1;
    return static_cast<std::int64_t>(info.st_size);
  }

 private:
  int fd_;
};

// Buffers the bytes and writes them out in large pieces. The first failing
// write is kept: every later Write and the Close report it again, so that an
// incomplete file never looks complete.
class PosixOutputFile : public OutputFile {
 public:
  explicit PosixOutputFile(int fd) : fd_(fd) { buffer_.reserve(kBufferSize); }
  ~PosixOutputFile() override {
    if (fd_ >= 0) Close();
  }
  PosixOutputFile(const PosixOutputFile&) = delete;
  PosixOutputFile& operator=(const PosixOutputFile&) = delete;

  int Write(std::string_view bytes) override {
    if (fd_ < 0) return EBADF;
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
    if (fd_ < 0) return EBADF;
    int error = FlushBuffer();
    const int closeError = CloseDescriptor(fd_);
    fd_ = -1;
    if (error == 0) error = closeError;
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
      const ssize_t put = write(fd_, bytes.data(), bytes.size());
      if (put < 0) {
        if (errno == EINTR) continue;
        error_ = errno;
        return error_;
      }
      if (put == 0) {
        error_ = EIO;
        return error_;
      }
      bytes.remove_prefix(static_cast<std::size_t>(put));
    }
    return 0;
  }

  int fd_;
  int error_ = 0;
  std::string buffer_;
};

class PosixFileSystem : public FileSystem {
 public:
  std::string HostPath(std::string_view path) override {
    const std::string mapped = DosPathToHost(path);
    const std::string root = (!mapped.empty() && mapped.front() == '/') ? "/" : "";
    std::vector<std::string_view> components;
    for (std::size_t start = 0; start <= mapped.size();) {
      std::size_t end = mapped.find('/', start);
      if (end == std::string::npos) end = mapped.size();
      if (end > start) components.push_back(std::string_view(mapped).substr(start, end - start));
      start = end + 1;
    }
    std::string resolved = ResolveComponents(root, components);
    if (!mapped.empty() && mapped.back() == '/' && resolved.back() != '/') resolved += '/';
    return resolved;
  }

  bool Exists(std::string_view path) override {
    struct stat info;
    return stat(HostPath(path).c_str(), &info) == 0;
  }

  bool IsDirectory(std::string_view path) override {
    struct stat info;
    return stat(HostPath(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
  }

  bool CanRead(std::string_view path) override {
    // Non-blocking, so that testing a FIFO does not wait for a writer.
    const int fd = OpenRetrying(HostPath(path), O_RDONLY | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat info;
    const bool isFile = fstat(fd, &info) == 0 && !S_ISDIR(info.st_mode);
    CloseDescriptor(fd);
    return isFile;
  }

  std::unique_ptr<InputFile> OpenForReading(std::string_view path, int* error) override {
    const int fd = OpenRetrying(HostPath(path), O_RDONLY);
    if (fd < 0) {
      *error = errno;
      return nullptr;
    }
    // A directory is never a file to read, as on DOS.
    struct stat info;
    if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
      CloseDescriptor(fd);
      *error = EISDIR;
      return nullptr;
    }
    *error = 0;
    return std::make_unique<PosixInputFile>(fd);
  }

  std::unique_ptr<OutputFile> Create(std::string_view path, int* error) override {
    return OpenForWriting(path, O_WRONLY | O_CREAT | O_TRUNC, error);
  }

  std::unique_ptr<OutputFile> CreateAsGiven(std::string_view path, int* error) override {
    const std::string mapped = DosPathToHost(path);
    const std::size_t slash = mapped.rfind('/');
    const std::string_view name = slash == std::string::npos
                                      ? std::string_view(mapped)
                                      : std::string_view(mapped).substr(slash + 1);
    if (name.empty() || name == "." || name == "..") return Create(path, error);
    const std::string folder =
        slash == std::string::npos ? std::string() : HostPath(mapped.substr(0, slash + 1));
    const int fd = OpenRetrying(JoinPath(folder, name), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0) {
      *error = errno;
      return nullptr;
    }
    *error = 0;
    return std::make_unique<PosixOutputFile>(fd);
  }

  int ListNames(std::string_view folder, std::vector<std::string>* names) override {
    const std::string host = HostPath(folder);
    DIR* dir = opendir(host.empty() ? "." : host.c_str());
    if (dir == nullptr) return errno;
    names->clear();
    while (const dirent* entry = readdir(dir)) {
      const std::string_view name(entry->d_name);
      if (name != "." && name != "..") names->emplace_back(name);
    }
    closedir(dir);
    return 0;
  }

  std::unique_ptr<OutputFile> OpenForAppend(std::string_view path, int* error) override {
    return OpenForWriting(path, O_WRONLY | O_CREAT | O_APPEND, error);
  }

  int Remove(std::string_view path) override {
    return unlink(HostPath(path).c_str()) == 0 ? 0 : errno;
  }

  int Rename(std::string_view from, std::string_view to) override {
    const std::string hostFrom = HostPath(from);
    const std::string hostTo = HostPath(to);
    return rename(hostFrom.c_str(), hostTo.c_str()) == 0 ? 0 : errno;
  }

  int GetMode(std::string_view path, unsigned* mode) override {
    struct stat info;
    if (stat(HostPath(path).c_str(), &info) != 0) return errno;
    *mode = static_cast<unsigned>(info.st_mode & 07777);
    return 0;
  }

  int SetMode(std::string_view path, unsigned mode) override {
    return chmod(HostPath(path).c_str(), static_cast<mode_t>(mode & 07777)) == 0 ? 0 : errno;
  }

 private:
  // The components joined onto `root`, each one that does not exist as given
  // replaced by its case-blind match. Usually the whole path, or all but its last
  // component, exists as given: one lstat finds that out, where testing every
  // component one by one would cost one lstat each.
  static std::string ResolveComponents(const std::string& root,
                                       const std::vector<std::string_view>& components) {
    std::string parent = root;
    for (std::size_t i = 0; i + 1 < components.size(); ++i)
      parent = JoinPath(parent, components[i]);
    if (components.size() >= 2) {
      struct stat info;
      const std::string whole = JoinPath(parent, components.back());
      if (lstat(whole.c_str(), &info) == 0) return whole;
      const std::string_view last = components.back();
      if (last != "." && last != ".." && lstat(parent.c_str(), &info) == 0) {
        if (std::optional<std::string> match = FindCaseBlind(parent, last)) {
          return JoinPath(parent, *match);
        }
        return whole;
      }
    }
    std::string resolved = root;
    bool lookingUp = true;  // false once a component was not found at all
    for (const std::string_view component : components) {
      std::string candidate = JoinPath(resolved, component);
      if (lookingUp && component != "." && component != "..") {
        struct stat info;
        if (lstat(candidate.c_str(), &info) != 0) {
          if (std::optional<std::string> match = FindCaseBlind(resolved, component)) {
            candidate = JoinPath(resolved, *match);
          } else {
            lookingUp = false;
          }
        }
      }
      resolved = std::move(candidate);
    }
    return resolved;
  }

  std::unique_ptr<OutputFile> OpenForWriting(std::string_view path, int flags, int* error) {
    const int fd = OpenRetrying(HostPath(path), flags, 0666);
    if (fd < 0) {
      *error = errno;
      return nullptr;
    }
    *error = 0;
    return std::make_unique<PosixOutputFile>(fd);
  }
};

}  // namespace

std::unique_ptr<FileSystem> MakePosixFileSystem() { return std::make_unique<PosixFileSystem>(); }

}  // namespace veldrank
