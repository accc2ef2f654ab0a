// Tests only: a file system that passes every call to a real one and logs the calls
// that show the lock convention's order; reads of open files can be made to fail.
#ifndef VELDRANK_GAMEDATA_TEST_FILE_SYSTEM_H_
#define VELDRANK_GAMEDATA_TEST_FILE_SYSTEM_H_

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/file_system.h"

namespace veldrank::testing {

class LoggingFileSystem : public FileSystem {
 public:
  explicit LoggingFileSystem(FileSystem& real) : real_(real) {}

  /// "create NAME", "open NAME", "close NAME", "remove NAME", by last path component.
  std::vector<std::string> log;
  /// The error number every Read of an open file gives instead of reading; 0 reads.
  int readError = 0;

  std::string HostPath(std::string_view path) override { return real_.HostPath(path); }
  bool Exists(std::string_view path) override { return real_.Exists(path); }
  bool IsDirectory(std::string_view path) override { return real_.IsDirectory(path); }
  bool CanRead(std::string_view path) override { return real_.CanRead(path); }

  std::unique_ptr<InputFile> OpenForReading(std::string_view path, int* error) override {
    log.push_back("open " + Name(path));
    std::unique_ptr<InputFile> file = real_.OpenForReading(path, error);
    if (file == nullptr) return nullptr;
    return std::make_unique<LoggedInput>(std::move(file), this, Name(path));
  }
  std::unique_ptr<OutputFile> Create(std::string_view path, int* error) override {
    log.push_back("create " + Name(path));
    return real_.Create(path, error);
  }
  std::unique_ptr<OutputFile> OpenForAppend(std::string_view path, int* error) override {
    return real_.OpenForAppend(path, error);
  }
  int Remove(std::string_view path) override {
    log.push_back("remove " + Name(path));
    return real_.Remove(path);
  }
  int Rename(std::string_view from, std::string_view to) override { return real_.Rename(from, to); }
  int GetMode(std::string_view path, unsigned* mode) override { return real_.GetMode(path, mode); }
  int SetMode(std::string_view path, unsigned mode) override { return real_.SetMode(path, mode); }

 private:
  class LoggedInput : public InputFile {
   public:
    LoggedInput(std::unique_ptr<InputFile> file, LoggingFileSystem* owner, std::string name)
        : file_(std::move(file)), owner_(owner), name_(std::move(name)) {}
    ~LoggedInput() override { owner_->log.push_back("close " + name_); }
    int Read(std::size_t limit, std::string* out) override {
      return owner_->readError != 0 ? owner_->readError : file_->Read(limit, out);
    }
    std::int64_t Size() override { return file_->Size(); }

   private:
    std::unique_ptr<InputFile> file_;
    LoggingFileSystem* owner_;
    std::string name_;
  };

  static std::string Name(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
  }

  FileSystem& real_;
};

}  // namespace veldrank::testing

#endif  // VELDRANK_GAMEDATA_TEST_FILE_SYSTEM_H_
