// The only way to the disk. Every path given to it is a DOS-style path text, as
// the configuration, the keyboard and the game's files hold it; an implementation
// maps it to a host path when the file is opened, created, tested or deleted.
// Operations that can fail return 0 or the operating system's error number.
#ifndef VELDRANK_PLATFORM_FILE_SYSTEM_H_
#define VELDRANK_PLATFORM_FILE_SYSTEM_H_

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace veldrank {

/// A file open for reading.
class InputFile {
 public:
  virtual ~InputFile() = default;
  /// Appends up to `limit` further bytes to *out (fewer at the end of the file).
  /// Returns 0 or the error number.
  virtual int Read(std::size_t limit, std::string* out) = 0;
  /// Size of the file in bytes; -1 when it cannot be found out.
  virtual std::int64_t Size() = 0;
};

/// A file open for writing.
class OutputFile {
 public:
  virtual ~OutputFile() = default;
  /// Writes the bytes unchanged. Returns 0 or the error number.
  virtual int Write(std::string_view bytes) = 0;
  /// Writes out what is buffered and closes the file. Returns 0 or the error number.
  virtual int Close() = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  /// The host path that a DOS-style path text names. Never fails: a part that
  /// is not found is kept as given.
  virtual std::string HostPath(std::string_view path) = 0;
  /// True when the path names something (file or directory).
  virtual bool Exists(std::string_view path) = 0;
  /// True when the path names a directory.
  virtual bool IsDirectory(std::string_view path) = 0;
  /// True when the path names a file, not a directory, that can be opened for reading.
  virtual bool CanRead(std::string_view path) = 0;

  /// Opens a file for reading; *error is 0. On failure nullptr and *error set
  /// (a directory gives EISDIR: it is never a file to read).
  virtual std::unique_ptr<InputFile> OpenForReading(std::string_view path, int* error) = 0;
  /// Creates a file anew (an existing one is emptied); *error is 0. On failure
  /// nullptr and *error set.
  virtual std::unique_ptr<OutputFile> Create(std::string_view path, int* error) = 0;
  /// As Create, for a name the caller has just found missing in every letter
  /// case: the last name is taken exactly as given, without looking for it in
  /// another letter case again (its folders are still found case-blind).
  virtual std::unique_ptr<OutputFile> CreateAsGiven(std::string_view path, int* error) = 0;
  /// Opens a file for writing at its end, creating it when missing; *error is 0.
  /// On failure nullptr and *error set.
  virtual std::unique_ptr<OutputFile> OpenForAppend(std::string_view path, int* error) = 0;
  /// The names of the entries of a folder, for a caller about to test many names
  /// in it: one listing instead of a case-blind lookup per missing name.
  /// Returns 0 or the error number; ENOSYS where a file system cannot list.
  virtual int ListNames(std::string_view folder, std::vector<std::string>* names) = 0;
  /// Deletes a file. Returns 0 or the error number.
  virtual int Remove(std::string_view path) = 0;
  /// Moves a file to another name. Returns 0 or the error number.
  virtual int Rename(std::string_view from, std::string_view to) = 0;
  /// Permission bits of a file into *mode. Returns 0 or the error number.
  virtual int GetMode(std::string_view path, unsigned* mode) = 0;
  /// Sets the permission bits of a file. Returns 0 or the error number.
  virtual int SetMode(std::string_view path, unsigned mode) = 0;
};

/// Reads from the file's position to its end, appending to *out, but never
/// past `limit` bytes in *out. Returns 0 or the error number.
int ReadToEnd(InputFile& file, std::size_t limit, std::string* out);

/// Passes every call to another file system. Wrappers that change a few calls
/// (fault injection, logging) derive from it and override only those, so that
/// every other call takes exactly the path the wrapped file system takes.
class FileSystemWrapper : public FileSystem {
 public:
  explicit FileSystemWrapper(FileSystem& target) : target_(target) {}

  /// The file system every call is passed to.
  FileSystem& target() const { return target_; }

  std::string HostPath(std::string_view path) override { return target_.HostPath(path); }
  bool Exists(std::string_view path) override { return target_.Exists(path); }
  bool IsDirectory(std::string_view path) override { return target_.IsDirectory(path); }
  bool CanRead(std::string_view path) override { return target_.CanRead(path); }
  std::unique_ptr<InputFile> OpenForReading(std::string_view path, int* error) override {
    return target_.OpenForReading(path, error);
  }
  std::unique_ptr<OutputFile> Create(std::string_view path, int* error) override {
    return target_.Create(path, error);
  }
  std::unique_ptr<OutputFile> CreateAsGiven(std::string_view path, int* error) override {
    return target_.CreateAsGiven(path, error);
  }
  std::unique_ptr<OutputFile> OpenForAppend(std::string_view path, int* error) override {
    return target_.OpenForAppend(path, error);
  }
  int ListNames(std::string_view folder, std::vector<std::string>* names) override {
    return target_.ListNames(folder, names);
  }
  int Remove(std::string_view path) override { return target_.Remove(path); }
  int Rename(std::string_view from, std::string_view to) override {
    return target_.Rename(from, to);
  }
  int GetMode(std::string_view path, unsigned* mode) override {
    return target_.GetMode(path, mode);
  }
  int SetMode(std::string_view path, unsigned mode) override { return target_.SetMode(path, mode); }

 private:
  FileSystem& target_;
};

/// The host's file system, with DOS path mapping and case-blind name lookup.
std::unique_ptr<FileSystem> MakePosixFileSystem();

}  // namespace veldrank

#endif  // VELDRANK_PLATFORM_FILE_SYSTEM_H_
