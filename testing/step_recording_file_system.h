// Tests only: a file system that passes every call on and records, in order,
// the steps that read or change files, by last names: "create NAME" (a new
// file, a lock file among them), "open NAME" (for reading), "write NAME" (a run
// of writes to one file is one step), "sync NAME", "close NAME" (of a file
// written), "rename FROM TO" and "remove NAME". A replacement is made through
// these same steps (the built Replace), so a test sees whether a new file
// reaches the disk before it takes the old one's place, and what happens to a
// lock around it. A test may also act after any step, as another program would
// between two steps of this one.
#ifndef VELDRANK_TESTING_STEP_RECORDING_FILE_SYSTEM_H_
#define VELDRANK_TESTING_STEP_RECORDING_FILE_SYSTEM_H_

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/file_system.h"

namespace veldrank {

class StepRecordingFileSystem : public FileSystemWrapper {
 public:
  explicit StepRecordingFileSystem(FileSystem& target) : FileSystemWrapper(target) {}

  /// The steps so far.
  std::vector<std::string> steps;
  /// Called with each step once it is done, when set.
  std::function<void(const std::string& step)> afterStep;

  std::unique_ptr<InputFile> OpenForReading(std::string_view path, int* error) override {
    std::unique_ptr<InputFile> file = target().OpenForReading(path, error);
    Record("open " + Name(path));
    return file;
  }
  std::unique_ptr<OutputFile> CreateNew(std::string_view path, const FileAttributes* like,
                                        int* error) override {
    std::unique_ptr<OutputFile> file = target().CreateNew(path, like, error);
    Record("create " + Name(path));
    if (file == nullptr) return nullptr;
    return std::make_unique<RecordedOutput>(*this, std::move(file), Name(path));
  }
  int CreateEmpty(std::string_view path) override {
    const int error = target().CreateEmpty(path);
    Record("create " + Name(path));
    return error;
  }
  int Rename(std::string_view from, std::string_view to) override {
    const int error = target().Rename(from, to);
    Record("rename " + Name(from) + " " + Name(to));
    return error;
  }
  int Remove(std::string_view path) override {
    const int error = target().Remove(path);
    Record("remove " + Name(path));
    return error;
  }

 private:
  class RecordedOutput : public OutputFile {
   public:
    RecordedOutput(StepRecordingFileSystem& owner, std::unique_ptr<OutputFile> file,
                   std::string name)
        : owner_(owner), file_(std::move(file)), name_(std::move(name)) {}
    int WriteOut(std::string_view bytes) override { return Step("write", file_->Write(bytes)); }
    int Sync() override { return Step("sync", file_->Sync()); }
    int Close() override { return Step("close", file_->Close()); }

   private:
    int Step(std::string_view what, int error) {
      owner_.Record(std::string(what) + " " + name_);
      return error;
    }

    StepRecordingFileSystem& owner_;
    std::unique_ptr<OutputFile> file_;
    std::string name_;
  };

  void Record(const std::string& step) {
    if (steps.empty() || steps.back() != step || !step.starts_with("write ")) {
      steps.push_back(step);
    }
    if (afterStep) afterStep(step);
  }

  static std::string Name(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
  }
};

}  // namespace veldrank

#endif  // VELDRANK_TESTING_STEP_RECORDING_FILE_SYSTEM_H_
