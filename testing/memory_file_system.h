// A file system kept in memory, for fuzzing whole runs without the disk: files
// and folders by absolute path, DOS path texts mapped as on the host (separators,
// drive letter, letter case). Paths that are not absolute count from "/".
#ifndef VELDRANK_TESTING_MEMORY_FILE_SYSTEM_H_
#define VELDRANK_TESTING_MEMORY_FILE_SYSTEM_H_

#include <cerrno>
#include <cstddef>
#include <map>
#include <memory>
#include <set>
#include <span>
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
  /// Every folder by its path.
  const std::set<std::string>& folders() const { return folders_; }

  std::string HostPath(std::string_view path) override { return Find(path); }
  int Lookup(std::string_view path, std::string* hostPath, FileAttributes* attributes) override {
    *hostPath = Find(path);
    if (folders_.count(*hostPath) != 0) return EISDIR;
    if (files_.count(*hostPath) == 0) return ENOENT;
    const auto found = modes_.find(*hostPath);
    *attributes = FileAttributes{.mode = found != modes_.end() ? found->second : 0644u};
    return 0;
  }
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
  std::unique_ptr<OutputFile> CreateNew(std::string_view path, const FileAttributes* like,
                                        int* error) override {
    if (EndsInSeparator(path)) {
      *error = EISDIR;
      return nullptr;
    }
    const std::string key = NewKey(path);
    if (folders_.count(Parent(key)) == 0) {
      *error = ENOENT;
      return nullptr;
    }
    if (files_.count(key) != 0 || folders_.count(key) != 0) {
      *error = EEXIST;
      return nullptr;
    }
    std::string& bytes = files_[key];
    if (like != nullptr) modes_[key] = like->mode;
    *error = 0;
    return std::make_unique<Output>(bytes, claimed_);
  }
  int CreateEmpty(std::string_view path) override {
    int error = 0;
    std::unique_ptr<OutputFile> file = CreateNew(path, nullptr, &error);
    return file != nullptr ? file->Close() : error;
  }
  std::string FinalPath(std::string_view path) override { return Find(path); }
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
    modes_.erase(key);
    return files_.erase(key) != 0 ? 0 : ENOENT;
  }
  // The file keeps its node, as a file keeps its inode: a claim on it stays.
  int Rename(std::string_view from, std::string_view to) override {
    const auto file = files_.find(Find(from));
    if (file == files_.end()) return ENOENT;
    const std::string target = NewKey(to);
    if (folders_.count(target) != 0) return EISDIR;
    if (folders_.count(Parent(target)) == 0) return ENOENT;
    const std::string source = file->first;
    if (source == target) return 0;
    auto node = files_.extract(file);
    node.key() = target;
    files_.erase(target);
    files_.insert(std::move(node));
    modes_.erase(target);
    if (const auto mode = modes_.find(source); mode != modes_.end()) {
      modes_[target] = mode->second;
      modes_.erase(mode);
    }
    return 0;
  }
  using FileSystem::AnyNamed;
  bool AnyNamed(std::span<const std::string_view> paths) override {
    for (const std::string_view path : paths) {
      if (Exists(path)) return true;
    }
    return false;
  }
  // Nothing else changes a memory file system while a wait goes on.
  std::unique_ptr<FolderWatch> WatchFolderOf(std::string_view) override { return nullptr; }
  int RemoveLeftover(std::string_view path) override {
    const auto file = files_.find(Find(path));
    if (file != files_.end() && claimed_.count(&file->second) != 0) return EBUSY;
    return Remove(path);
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
    Output(std::string& bytes, std::set<const std::string*>& claimed)
        : bytes_(&bytes), claimed_(claimed), node_(bytes_) {
      claimed_.insert(node_);
    }
    ~Output() override { claimed_.erase(node_); }
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;
    int WriteOut(std::string_view bytes) override {
      if (bytes_ == nullptr) return EBADF;
      bytes_->append(bytes);
      return 0;
    }
    int Sync() override { return bytes_ == nullptr ? EBADF : 0; }
    int Close() override {
      if (bytes_ == nullptr) return EBADF;
      bytes_ = nullptr;
      return 0;
    }

   private:
    std::string* bytes_;  // the map's node stays put while the file is open
    std::set<const std::string*>& claimed_;
    const std::string* node_;  // claimed until destroyed, even after Close
  };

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
  // The key of a file to be made: its folder found case-blind, its own name as given.
  std::string NewKey(std::string_view path) const {
    const std::string given = Key(path);
    const std::string parent = Find(Parent(given));
    return (parent == "/" ? "" : parent) + given.substr(given.rfind('/'));
  }
  static bool EndsInSeparator(std::string_view path) {
    return !path.empty() && (path.back() == '/' || path.back() == '\\');
  }
  // The key of an existing file or folder matching without regard to letter case
  // (an exact match first); the exact key when there is none. A path that ends
  // in a separator names a folder: a file's key then gets a "/", which names
  // nothing.
  std::string Find(std::string_view path) const {
    const std::string found = FindKey(path);
    return EndsInSeparator(path) && files_.count(found) != 0 ? found + "/" : found;
  }
  std::string FindKey(std::string_view path) const {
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
  std::set<const std::string*> claimed_;  // the files made by CreateNew and not yet let go
};

}  // namespace veldrank

#endif  // VELDRANK_TESTING_MEMORY_FILE_SYSTEM_H_
