// The stop on an unexpected file error: "Runtime error N" with what failed, on
// which path and the system's text; N is the error number and the exit code.
#ifndef VELDRANK_PLATFORM_ERRORS_H_
#define VELDRANK_PLATFORM_ERRORS_H_

#include <exception>
#include <string>
#include <string_view>

namespace veldrank {

class FileSystem;

/// Thrown where a failure stops the run; the one place that catches it shows
/// its line and ends the program with its code. Named apart from the standard
/// library's runtime_error, which it has nothing to do with.
class RunStop : public std::exception {
 public:
  /// `operation` says what failed ("creating lock file"), `hostPath` on which file.
  RunStop(int code, std::string_view operation, std::string_view hostPath);
  int code() const { return code_; }
  /// The screen line, for example
  /// "Runtime error 2 creating lock file /bbs/TOP.ANX: No such file or directory".
  const std::string& line() const { return line_; }
  const char* what() const noexcept override { return line_.c_str(); }

 private:
  int code_;
  std::string line_;
};

/// Throws RunStop for the error; the path is shown as the host path.
[[noreturn]] void StopOnFileError(int error, std::string_view operation, FileSystem& fs,
                                  std::string_view path);

/// Throws RunStop when `error` is not 0; the path is shown as the host path.
/// Inline: it stands after every write of a line.
inline void CheckFileOperation(int error, std::string_view operation, FileSystem& fs,
                               std::string_view path) {
  if (error != 0) [[unlikely]]
    StopOnFileError(error, operation, fs, path);
}

}  // namespace veldrank

#endif  // VELDRANK_PLATFORM_ERRORS_H_
