// Lines every built-in bulletin's header holds, as the tests expect them in the
// written files (the separator and the byline, plain and rendered), and files
// made of lines.
#ifndef VELDRANK_TESTS_BULLETIN_TEXTS_H_
#define VELDRANK_TESTS_BULLETIN_TEXTS_H_

#include <string>
#include <vector>

namespace veldrank {

inline const std::string kSeparator =
    "-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-";
inline const std::string kByline =
    std::string(24, ' ') + "VeldRank v2.30 by the VeldRank developers";
inline const std::string kAnsiByline =
    std::string(24, ' ') +
    "\033[1;33mVeldRank v2.30 \033[1;37mby \033[1;36mthe VeldRank developers";

/// The lines as a file written on DOS holds them: each ended by CR LF.
inline std::string Crlf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

}  // namespace veldrank

#endif  // VELDRANK_TESTS_BULLETIN_TEXTS_H_
