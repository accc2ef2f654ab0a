// Replacing a file whole, on top of a file system's own operations: the new
// content goes into a temporary file beside the target, created exclusively
// with the target's attributes, and one rename puts it in the target's place.
#include <cerrno>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/file_system.h"

namespace veldrank {
namespace {

// The folder part of a path (a DOS text or a host path) with its separator, or
// its drive ("C:"); empty when it has neither.
std::string_view FolderOf(std::string_view path) {
  std::size_t end = path.size();
  while (end > 0 && path[end - 1] != '\\' && path[end - 1] != '/') --end;
  if (end > 0) return path.substr(0, end);
  if (path.size() >= 2 && path[1] == ':') return path.substr(0, 2);
  return {};
}

// Numbered temporary names tried when other programs are writing the first.
constexpr int kNumberedTemporaries = 4;

// The longest end that a temporary file's name puts after its stem.
constexpr std::size_t kLongestTemporaryEnd = 2 + kTemporarySuffix.size();

// Makes *name, whose first `stemSize` characters are the stem, the temporary
// file's name: the stem, the number when not 0, the suffix.
void SetTemporaryName(std::size_t stemSize, int number, std::string* name) {
  static_assert(kNumberedTemporaries < 10, "one digit");
  name->resize(stemSize);
  if (number > 0) {
    *name += '.';
    *name += static_cast<char>('0' + number);
  }
  *name += kTemporarySuffix;
}

std::string TemporaryName(std::string_view stem, int number) {
  std::string name;
  name.reserve(stem.size() + kLongestTemporaryEnd);
  name = stem;
  SetTemporaryName(stem.size(), number, &name);
  return name;
}

// The new file's bytes are written straight into its own room, which this
// file borrows: a line costs no call here.
class ReplacingFile : public OutputFile {
 public:
  // `temporary`: the temporary file's name, its stem's `stemSize` characters
  // followed by the end of `number`.
  ReplacingFile(FileSystem& fs, std::string temporary, std::size_t stemSize, int number,
                std::string target, std::unique_ptr<OutputFile> file, const ReplaceOptions& options)
      : fs_(fs),
        temporary_(std::move(temporary)),
        stemSize_(stemSize),
        number_(number),
        target_(std::move(target)),
        file_(std::move(file)),
        durable_(options.durable),
        searchNumbered_(!options.noNumberedTemporaries || number_ != 0) {
    BorrowRoom(*file_);
  }
  // Given up: closed first (some systems remove no open file), removed while
  // still claimed, so that no other program takes the name for a leftover and
  // has its own file removed here; let go of last.
  ~ReplacingFile() override {
    if (file_ != nullptr) {
      ReturnRoom(*file_);
      file_->Close();
      fs_.Remove(temporary_);
      file_.reset();
    }
  }
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  int Sync() override {
    if (file_ == nullptr) return EBADF;
    ReturnRoom(*file_);
    const int error = file_->Sync();
    BorrowRoom(*file_);
    return error;
  }

  // The temporary file is still claimed while it is moved into place, so that
  // no other program takes it for a leftover in between. Once it is in place, the
  // numbered temporary files that stopped runs left beside it go too.
  int Close() override {
    if (file_ == nullptr) return EBADF;
    ReturnRoom(*file_);
    int error = durable_ ? file_->Sync() : 0;
    const int closeError = file_->Close();
    if (error == 0) error = closeError;
    if (error == 0) error = fs_.Rename(temporary_, target_);
    if (error != 0) fs_.Remove(temporary_);
    file_.reset();
    // Numbers are taken in turn, so the search ends at the first one free (a
    // leftover beyond it goes when a replacement next needs its number).
    if (error == 0 && searchNumbered_) {
      const std::string_view stem = std::string_view(temporary_).substr(0, stemSize_);
      for (int number = 1; number <= kNumberedTemporaries; ++number) {
        if (number != number_ && fs_.RemoveLeftover(TemporaryName(stem, number)) == ENOENT) break;
      }
    }
    return error;
  }

 protected:
  // The bytes that the new file's own room does not take go to it by its
  // Write, which may make room again.
  int WriteOut(std::string_view bytes) override {
    if (file_ == nullptr) return EBADF;
    ReturnRoom(*file_);
    const int error = file_->Write(bytes);
    BorrowRoom(*file_);
    return error;
  }

 private:
  FileSystem& fs_;
  std::string temporary_;
  std::size_t stemSize_;
  int number_;
  std::string target_;
  std::unique_ptr<OutputFile> file_;
  bool durable_;
  bool searchNumbered_;
};

// Bytes asked for by one read: large enough for the game's files in one or two.
constexpr std::size_t kReadChunk = 64 * 1024;

}  // namespace

std::string FirstNumberedTemporary(std::string_view path) { return TemporaryName(path, 1); }

int ReadToEnd(InputFile& file, std::size_t limit, std::string* out) {
  while (out->size() < limit) {
    const std::size_t before = out->size();
    const std::size_t wanted = limit - before < kReadChunk ? limit - before : kReadChunk;
    if (const int error = file.Read(wanted, out); error != 0) return error;
    if (out->size() == before) break;
  }
  return 0;
}

std::unique_ptr<OutputFile> FileSystem::Replace(std::string_view path,
                                                const ReplaceOptions& options, int* error) {
  // The target under the name it has on the disk, found case-blind once; a
  // directory there is never replaced, a link there is, whatever it leads to.
  std::string target;
  FileAttributes attributes;
  const int found = Lookup(path, &target, &attributes);
  const std::string_view folder = FolderOf(target);
  const std::string_view name = std::string_view(target).substr(folder.size());
  if (found == EISDIR || name.empty() || name == "." || name == "..") {
    *error = EISDIR;
    return nullptr;
  }
  const FileAttributes* like = found == 0 ? &attributes : nullptr;
  // The stem, then the end of each number tried, in one text.
  std::string temporary;
  temporary.reserve(folder.size() +
                    (options.temporaryName.empty() ? name.size() : options.temporaryName.size()) +
                    kLongestTemporaryEnd);
  temporary = folder;
  if (options.temporaryName.empty()) {
    temporary += name;
  } else {
    temporary += options.temporaryName;
    if (temporary.ends_with(kTemporarySuffix)) {
      temporary.resize(temporary.size() - kTemporarySuffix.size());
    }
  }
  const std::size_t stemSize = temporary.size();
  // The temporary file's own name first. A file there that no running program
  // claims was left by a stopped run and is removed. One that another program
  // is writing (two runs at once, one of which broke the other's lock after
  // its wait) is left alone, and a numbered name is taken: neither run ever
  // moves the other's unfinished file into place.
  for (int number = 0; number <= kNumberedTemporaries; ++number) {
    SetTemporaryName(stemSize, number, &temporary);
    std::unique_ptr<OutputFile> file = CreateNew(temporary, like, error);
    if (file == nullptr && *error == EEXIST && RemoveLeftover(temporary) == 0) {
      file = CreateNew(temporary, like, error);
    }
    if (file != nullptr) {
      *error = 0;
      return std::make_unique<ReplacingFile>(*this, std::move(temporary), stemSize, number,
                                             std::move(target), std::move(file), options);
    }
    if (*error != EEXIST) return nullptr;
  }
  return nullptr;
}

}  // namespace veldrank
