// Text files as DOS wrote them and as this system writes them: a line ends at
// CR LF, at a CR alone or at an LF alone, and a Ctrl-Z ends the file.
#ifndef VELDRANK_PLATFORM_TEXT_FILE_H_
#define VELDRANK_PLATFORM_TEXT_FILE_H_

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

/// Reads the rest of the file and splits it into lines. Returns 0 or the error number.
int ReadTextLines(InputFile& file, std::vector<std::string>* lines);

}  // namespace veldrank

#endif  // VELDRANK_PLATFORM_TEXT_FILE_H_
