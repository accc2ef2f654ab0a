// A file system for fault tests: wraps another one and makes chosen operations
// on chosen paths fail with a chosen error number, the rest passing through.
// Paths are matched as the caller gave them (DOS-style texts, before mapping).
#ifndef VELDRANK_PLATFORM_FAULTY_FILE_SYSTEM_H_
#define VELDRANK_PLATFORM_FAULTY_FILE_SYSTEM_H_

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/text.h"
#include "platform/file_system.h"

namespace veldrank {

class FaultyFileSystem : public FileSystemWrapper {
 public:
  using PathMatch = std::function<bool(std::string_view path)>;

  /// Matches paths that end in `suffix`, without regard to ASCII letter case.
  static PathMatch EndsWith(std::string suffix) {
    return [suffix = std::move(suffix)](std::string_view path) {
      if (path.size() < suffix.size()) return false;
      return EqualIgnoringAsciiCase(path.substr(path.size() - suffix.size()), suffix);
    };
  }
  /// Matches every path.
  static PathMatch AnyPath() {
    return [](std::string_view) { return true; };
  }

  /// `inner` must outlive this file system and the files it opens.
  explicit FaultyFileSystem(FileSystem& inner) : FileSystemWrapper(inner), inner_(inner) {}

  /// Create, CreateAsGiven and OpenForAppend of matching paths fail with `error`.
  void FailCreate(PathMatch match, int error) { create_.push_back({std::move(match), error}); }
  /// OpenForReading of matching paths fails with `error`; CanRead stays as it is,
  /// like a file that is there but cannot be read when it is opened.
  void FailOpenForReading(PathMatch match, int error) {
    read_.push_back({std::move(match), error});
  }
  /// On files opened for matching paths, the `nth` Write (counting from 1) and
  /// every later one fail with `error`, as on a full disk; Close reports it too.
  void FailWrite(PathMatch match, int nth, int error) {
    write_.push_back({std::move(match), error, nth});
  }
  /// Close of files opened for matching paths closes the file but gives `error`.
  void FailClose(PathMatch match, int error) { close_.push_back({std::move(match), error}); }
  void FailRemove(PathMatch match, int error) { remove_.push_back({std::move(match), error}); }
  /// Rename fails when its source path matches.
  void FailRename(PathMatch match, int error) { rename_.push_back({std::move(match), error}); }
  void FailSetMode(PathMatch match, int error) { setMode_.push_back({std::move(match), error}); }

  /// How many failures have been made so far.
  int failures() const { return failures_; }

  std::unique_ptr<InputFile> OpenForReading(std::string_view path, int* error) override {
    if (const int injected = Injected(read_, path); injected != 0) {
      *error = injected;
      return nullptr;
    }
    return inner_.OpenForReading(path, error);
  }
  std::unique_ptr<OutputFile> Create(std::string_view path, int* error) override {
    return OpenOutput(path, error, [&] { return inner_.Create(path, error); });
  }
  std::unique_ptr<OutputFile> CreateAsGiven(std::string_view path, int* error) override {
    return OpenOutput(path, error, [&] { return inner_.CreateAsGiven(path, error); });
  }
  std::unique_ptr<OutputFile> OpenForAppend(std::string_view path, int* error) override {
    return OpenOutput(path, error, [&] { return inner_.OpenForAppend(path, error); });
  }
  int Remove(std::string_view path) override {
    const int injected = Injected(remove_, path);
    return injected != 0 ? injected : inner_.Remove(path);
  }
  int Rename(std::string_view from, std::string_view to) override {
    const int injected = Injected(rename_, from);
    return injected != 0 ? injected : inner_.Rename(from, to);
  }
  int SetMode(std::string_view path, unsigned mode) override {
    const int injected = Injected(setMode_, path);
    return injected != 0 ? injected : inner_.SetMode(path, mode);
  }

 private:
  struct Rule {
    PathMatch match;
    int error;
    int nth = 0;
  };

  class FaultyOutputFile : public OutputFile {
   public:
    FaultyOutputFile(FaultyFileSystem& owner, std::unique_ptr<OutputFile> inner, int writeNth,
                     int writeError, int closeError)
        : owner_(owner),
          inner_(std::move(inner)),
          writeNth_(writeNth),
          writeError_(writeError),
          closeError_(closeError) {}

    int Write(std::string_view bytes) override {
      ++writes_;
      if (writeError_ != 0 && writes_ >= writeNth_) {
        ++owner_.failures_;
        failed_ = true;
        return writeError_;
      }
      return inner_->Write(bytes);
    }
    int Close() override {
      const int error = inner_->Close();
      if (failed_) return writeError_;
      if (closeError_ != 0) {
        ++owner_.failures_;
        return closeError_;
      }
      return error;
    }

   private:
    FaultyFileSystem& owner_;
    std::unique_ptr<OutputFile> inner_;
    int writes_ = 0;
    int writeNth_;
    int writeError_;
    int closeError_;
    bool failed_ = false;
  };

  // The error of the first rule that matches the path, counted as a failure; 0 if none.
  int Injected(const std::vector<Rule>& rules, std::string_view path) {
    for (const Rule& rule : rules) {
      if (rule.match(path)) {
        ++failures_;
        return rule.error;
      }
    }
    return 0;
  }
  static const Rule* FirstMatch(const std::vector<Rule>& rules, std::string_view path) {
    for (const Rule& rule : rules) {
      if (rule.match(path)) return &rule;
    }
    return nullptr;
  }

  template <typename Open>
  std::unique_ptr<OutputFile> OpenOutput(std::string_view path, int* error, Open open) {
    if (const int injected = Injected(create_, path); injected != 0) {
      *error = injected;
      return nullptr;
    }
    std::unique_ptr<OutputFile> file = open();
    if (!file) return nullptr;
    const Rule* write = FirstMatch(write_, path);
    const Rule* close = FirstMatch(close_, path);
    if (write == nullptr && close == nullptr) return file;
    return std::make_unique<FaultyOutputFile>(*this, std::move(file), write ? write->nth : 0,
                                              write ? write->error : 0, close ? close->error : 0);
  }

  FileSystem& inner_;
  std::vector<Rule> create_, read_, write_, close_, remove_, rename_, setMode_;
  int failures_ = 0;
};

}  // namespace veldrank

#endif  // VELDRANK_PLATFORM_FAULTY_FILE_SYSTEM_H_
