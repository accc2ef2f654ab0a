// Tests only: a file system that passes every call to a real one and logs the calls
// that show the lock convention's order; reads of open files can be made to fail.
// A replacement shows as the creation of the file it replaces: its first step
// is the creation of its temporary file beside it (name.$$$), logged so.
#ifndef VELDRANK_TESTING_LOGGING_FILE_SYSTEM_H_
#define VELDRANK_TESTING_LOGGING_FILE_SYSTEM_H_

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/file_system.h"
#include "testing/replaced_path.h"

namespace veldrank::testing {

class LoggingFileSystem : public FileSystemWrapper {
 public:
  explicit LoggingFileSystem(FileSystem& real) : FileSystemWrapper(real) {}

  /// "create NAME", "open NAME", "close NAME", "remove NAME", by last path component.
  std::vector<std::string> log;
  /// The error number every Read of an open file gives instead of reading; 0 reads.
  int readError = 0;

  std::unique_ptr<InputFile> OpenForReading(std::string_view path, int* error) override {
    log.push_back("open " + Name(path));
    std::unique_ptr<InputFile> file = target().OpenForReading(path, error);
    if (file == nullptr) return nullptr;
    return std::make_unique<LoggedInput>(std::move(file), this, Name(path));
  }
  std::unique_ptr<OutputFile> CreateNew(std::string_view path, const FileAttributes* like,
                                        int* error) override {
    log.push_back("create " + Name(ReplacedPath(path)));
    return target().CreateNew(path, like, error);
  }
  int CreateEmpty(std::string_view path) override {
    log.push_back("create " + Name(path));
    return target().CreateEmpty(path);
  }
  int Remove(std::string_view path) override {
    log.push_back("remove " + Name(path));
    return target().Remove(path);
  }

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
};

}  // namespace veldrank::testing

#endif  // VELDRANK_TESTING_LOGGING_FILE_SYSTEM_H_
