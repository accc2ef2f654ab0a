// A file system for fault tests: wraps another one and makes chosen operations
// on chosen paths fail with a chosen error number, the rest passing through.
// Paths are matched as the operations are given them: DOS-style texts as the
// caller wrote them, or the host paths that a replacement gives its steps. A
// temporary file's path (the name followed by ".$$$") also matches as the
// path of the file it replaces, so that a rule for TOP.ASC meets each step of
// TOP.ASC's replacement.
#ifndef VELDRANK_TESTING_FAULTY_FILE_SYSTEM_H_
#define VELDRANK_TESTING_FAULTY_FILE_SYSTEM_H_

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/text.h"
#include "platform/file_system.h"
#include "testing/replaced_path.h"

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

  /// CreateNew and CreateEmpty of matching paths fail with `error`, and so
  /// does a replacement of one.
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
  /// Close of files opened for matching paths fails with `error`, as when what
  /// was buffered cannot be written: the file is given up, so a replacing file
  /// leaves the old one as it was.
  void FailClose(PathMatch match, int error) { close_.push_back({std::move(match), error}); }
  /// Sync of files opened for matching paths fails with `error` as a failed
  /// flush, and so does the Close of a durable replacement of one.
  void FailSync(PathMatch match, int error) { sync_.push_back({std::move(match), error}); }
  void FailRemove(PathMatch match, int error) { remove_.push_back({std::move(match), error}); }
  /// Rename fails when its source path matches.
  void FailRename(PathMatch match, int error) { rename_.push_back({std::move(match), error}); }

  /// How many failures have been made so far.
  int failures() const { return failures_; }

  std::unique_ptr<InputFile> OpenForReading(std::string_view path, int* error) override {
    if (const int injected = Injected(read_, path); injected != 0) {
      *error = injected;
      return nullptr;
    }
    return inner_.OpenForReading(path, error);
  }
  std::unique_ptr<OutputFile> CreateNew(std::string_view path, const FileAttributes* like,
                                        int* error) override {
    return OpenOutput(path, error, [&] { return inner_.CreateNew(path, like, error); });
  }
  // A close rule makes the empty file fail as if it could not be closed: it is
  // then not there.
  int CreateEmpty(std::string_view path) override {
    if (const int injected = Injected(create_, path); injected != 0) return injected;
    if (const int injected = Injected(close_, path); injected != 0) return injected;
    return inner_.CreateEmpty(path);
  }
  int Remove(std::string_view path) override {
    const int injected = Injected(remove_, path);
    return injected != 0 ? injected : inner_.Remove(path);
  }
  int Rename(std::string_view from, std::string_view to) override {
    const int injected = Injected(rename_, from);
    return injected != 0 ? injected : inner_.Rename(from, to);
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
                     int writeError, int closeError, int syncError)
        : owner_(owner),
          inner_(std::move(inner)),
          writeNth_(writeNth),
          writeError_(writeError),
          closeError_(closeError),
          syncError_(syncError) {}

    int WriteOut(std::string_view bytes) override {
      ++writes_;
      if (writeError_ != 0 && writes_ >= writeNth_) {
        ++owner_.failures_;
        failed_ = true;
        return writeError_;
      }
      return inner_->Write(bytes);
    }
    int Sync() override {
      if (syncError_ != 0) {
        ++owner_.failures_;
        return syncError_;
      }
      return inner_->Sync();
    }
    int Close() override {
      int error = failed_ ? writeError_ : 0;
      if (error == 0 && closeError_ != 0) {
        ++owner_.failures_;
        error = closeError_;
      }
      if (error != 0) {
        inner_.reset();  // given up, as a file whose last bytes could not be written
        return error;
      }
      return inner_->Close();
    }

   private:
    FaultyFileSystem& owner_;
    std::unique_ptr<OutputFile> inner_;
    int writes_ = 0;
    int writeNth_;
    int writeError_;
    int closeError_;
    int syncError_;
    bool failed_ = false;
  };

  // The error of the first rule that matches the path, counted as a failure; 0 if none.
  int Injected(const std::vector<Rule>& rules, std::string_view path) {
    const Rule* rule = FirstMatch(rules, path);
    if (rule == nullptr) return 0;
    ++failures_;
    return rule->error;
  }
  static const Rule* FirstMatch(const std::vector<Rule>& rules, std::string_view path) {
    const std::string_view replaced = ReplacedPath(path);
    for (const Rule& rule : rules) {
      if (rule.match(path) || (replaced != path && rule.match(replaced))) return &rule;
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
    const Rule* sync = FirstMatch(sync_, path);
    if (write == nullptr && close == nullptr && sync == nullptr) return file;
    return std::make_unique<FaultyOutputFile>(*this, std::move(file), write ? write->nth : 0,
                                              write ? write->error : 0, close ? close->error : 0,
                                              sync ? sync->error : 0);
  }

  FileSystem& inner_;
  std::vector<Rule> create_, read_, write_, close_, sync_, remove_, rename_;
  int failures_ = 0;
};

}  // namespace veldrank

#endif  // VELDRANK_TESTING_FAULTY_FILE_SYSTEM_H_
