// A file system held in memory, for fuzzing whole runs without the disk: files
// and folders by absolute path, DOS path texts mapped as on the host (separators,
// drive letter, letter case). Paths that are not absolute count from "/".
#ifndef VELDRANK_PLATFORM_MEMORY_FILE_SYSTEM_H_
#define VELDRANK_PLATFORM_MEMORY_FILE_SYSTEM_H_

#include <cerrno>
#include <cstddef>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/text.h"
#include "platform/dos_path.h"
#include "platform/file_system.h"

namespace veldrank {

class MemoryFileSystem : public FileSystem {
 public:
  MemoryFileSystem() { folders_.insert("/"); }

  /// Adds a folder (its parents must be there) or a file with these bytes.
  void AddFolder(const std::string& path) { folders_.insert(Key(path)); }
  void AddFile(const std::string& path, std::string bytes) { files_[Key(path)] = std::move(bytes); }
  /// Every file by its path.
  const std::map<std::string, std::string>& files() const { return files_; }

  std::string HostPath(std::string_view path) override { return Find(path); }
  bool Exists(std::string_view path) override {
    const std::string key = Find(path);
    return files_.count(key) != 0 || folders_.count(key) != 0;
  }
  bool IsDirectory(std::string_view path) override { return folders_.count(Find(path)) != 0; }
  bool CanRead(std::string_view path) override { return files_.count(Find(path)) != 0; }

  std::unique_ptr<InputFile> OpenForReading(std::string_view path, int* error) override {
    const std::string key = Find(path);
    const auto file = files_.find(key);
    if (file == files_.end()) {
      *error = folders_.count(key) != 0 ? EISDIR : ENOENT;
      return nullptr;
    }
    *error = 0;
    return std::make_unique<Input>(file->second);
  }
  std::unique_ptr<OutputFile> Create(std::string_view path, int* error) override {
    return Open(path, error, true);
  }
  std::unique_ptr<OutputFile> CreateAsGiven(std::string_view path, int* error) override {
    // The folder is found case-blind, the name is taken as given.
    const std::string key = Key(path);
    return OpenKey(Find(Parent(key)) + (Parent(key) == "/" ? "" : "/") + Name(key), error, true);
  }
  std::unique_ptr<OutputFile> OpenForAppend(std::string_view path, int* error) override {
    return Open(path, error, false);
  }
  int ListNames(std::string_view folder, std::vector<std::string>* names) override {
    const std::string key = Find(folder);
    if (folders_.count(key) == 0) return files_.count(key) != 0 ? ENOTDIR : ENOENT;
    names->clear();
    for (const auto& [name, bytes] : files_) {
      if (Parent(name) == key) names->push_back(Name(name));
    }
    for (const std::string& name : folders_) {
      if (name != "/" && Parent(name) == key) names->push_back(Name(name));
    }
    return 0;
  }
  int Remove(std::string_view path) override {
    const std::string key = Find(path);
    if (folders_.count(key) != 0) return EISDIR;
    return files_.erase(key) != 0 ? 0 : ENOENT;
  }
  int Rename(std::string_view from, std::string_view to) override {
    const auto file = files_.find(Find(from));
    if (file == files_.end()) return ENOENT;
    const std::string target = Find(to);
    if (folders_.count(target) != 0) return EISDIR;
    if (folders_.count(Parent(target)) == 0) return ENOENT;
    std::string bytes = std::move(file->second);
    files_.erase(file);
    files_[target] = std::move(bytes);
    return 0;
  }
  int GetMode(std::string_view path, unsigned* mode) override {
    if (!Exists(path)) return ENOENT;
    const auto found = modes_.find(Find(path));
    *mode = found != modes_.end() ? found->second : 0644;
    return 0;
  }
  int SetMode(std::string_view path, unsigned mode) override {
    if (!Exists(path)) return ENOENT;
    modes_[Find(path)] = mode;
    return 0;
  }

 private:
  class Input : public InputFile {
   public:
    explicit Input(std::string bytes) : bytes_(std::move(bytes)) {}
    int Read(std::size_t limit, std::string* out) override {
      const std::size_t n = std::min(limit, bytes_.size() - position_);
      out->append(bytes_, position_, n);
      position_ += n;
      return 0;
    }
    std::int64_t Size() override { return static_cast<std::int64_t>(bytes_.size()); }

   private:
    std::string bytes_;
    std::size_t position_ = 0;
  };

  class Output : public OutputFile {
   public:
    explicit Output(std::string& bytes) : bytes_(&bytes) {}
    int Write(std::string_view bytes) override {
      if (bytes_ == nullptr) return EBADF;
      bytes_->append(bytes);
      return 0;
    }
    int Close() override {
      if (bytes_ == nullptr) return EBADF;
      bytes_ = nullptr;
      return 0;
    }

   private:
    std::string* bytes_;  // the map's node stays put while the file is open
  };

  std::unique_ptr<OutputFile> Open(std::string_view path, int* error, bool truncate) {
    return OpenKey(Find(path), error, truncate);
  }
  std::unique_ptr<OutputFile> OpenKey(const std::string& key, int* error, bool truncate) {
    if (folders_.count(key) != 0) {
      *error = EISDIR;
      return nullptr;
    }
    if (folders_.count(Parent(key)) == 0) {
      *error = ENOENT;
      return nullptr;
    }
    std::string& bytes = files_[key];
    if (truncate) bytes.clear();
    *error = 0;
    return std::make_unique<Output>(bytes);
  }

  static std::string Key(std::string_view path) {
    std::string key = DosPathToHost(path);
    if (key.empty() || key.front() != '/') key.insert(key.begin(), '/');
    while (key.size() > 1 && key.back() == '/') key.pop_back();
    return key;
  }
  static std::string Parent(const std::string& key) {
    const std::size_t slash = key.rfind('/');
    return slash == 0 ? "/" : key.substr(0, slash);
  }
  static std::string Name(const std::string& key) { return key.substr(key.rfind('/') + 1); }
  // The key of an existing file or folder matching without regard to letter case
  // (an exact match first); the exact key when there is none.
  std::string Find(std::string_view path) const {
    const std::string key = Key(path);
    if (files_.count(key) != 0 || folders_.count(key) != 0) return key;
    for (const auto& [name, bytes] : files_) {
      if (EqualIgnoringAsciiCase(name, key)) return name;
    }
    for (const std::string& name : folders_) {
      if (EqualIgnoringAsciiCase(name, key)) return name;
    }
    return key;
  }

  std::map<std::string, std::string> files_;
  std::set<std::string> folders_;
  std::map<std::string, unsigned> modes_;
};

}  // namespace veldrank

#endif  // VELDRANK_PLATFORM_MEMORY_FILE_SYSTEM_H_
