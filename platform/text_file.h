// Text files as DOS wrote them and as this system writes them: a line ends at
// CR LF, at a CR alone or at an LF alone, and a Ctrl-Z ends the file. A file
// from outside is read only up to a limit that its use sets; what follows is
// ignored, as if the file ended there.
#ifndef VELDRANK_PLATFORM_TEXT_FILE_H_
#define VELDRANK_PLATFORM_TEXT_FILE_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace veldrank {

class InputFile;

/// The line end written to bulletins, pages and the configuration.
inline constexpr std::string_view kDosLineEnd = "\r\n";

/// Splits file contents into lines, without their line ends. A last line
/// without a line end counts; nothing follows the last line end.
std::vector<std::string> SplitTextLines(std::string_view contents);

/// The lines of a file, read a piece at a time from its first `byteLimit`
/// bytes, as SplitTextLines splits them. Each line is cut to `lineLimit`
/// characters and the rest of it skipped, so that memory stays bounded however
/// the file is made.
class TextLineReader {
 public:
  TextLineReader(InputFile& file, std::size_t byteLimit, std::size_t lineLimit);

  /// The next line without its line end. False at the end of the text (or of
  /// its first byteLimit bytes) and after a read error.
  bool Next(std::string* line);
  /// True when no line follows the last one read.
  bool AtEnd() { return Peek() < 0; }
  /// 0, or the error number of the read that failed.
  int error() const { return error_; }

 private:
  // The next byte, or -1 at the end of the text.
  int Peek();

  InputFile& file_;
  std::size_t bytesLeft_;
  std::size_t lineLimit_;
  std::string buffer_;
  std::size_t next_ = 0;
  bool ended_ = false;
  int error_ = 0;
};

/// Reads the first `byteLimit` bytes of the rest of the file and splits them
/// into lines. Returns 0 or the error number.
int ReadTextLines(InputFile& file, std::size_t byteLimit, std::vector<std::string>* lines);

}  // namespace veldrank

#endif  // VELDRANK_PLATFORM_TEXT_FILE_H_
