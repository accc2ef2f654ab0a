// Lines every built-in bulletin's header holds, as the tests expect them in the
// written files: the separator and the byline, plain and rendered.
#ifndef VELDRANK_TESTS_BULLETIN_TEXTS_H_
#define VELDRANK_TESTS_BULLETIN_TEXTS_H_

#include <string>

namespace veldrank {

inline const std::string kSeparator =
    "-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-";
inline const std::string kByline =
    std::string(24, ' ') + "VeldRank v2.30 by the VeldRank developers";
inline const std::string kAnsiByline =
    std::string(24, ' ') +
    "\033[1;33mVeldRank v2.30 \033[1;37mby \033[1;36mthe VeldRank developers";

}  // namespace veldrank

#endif  // VELDRANK_TESTS_BULLETIN_TEXTS_H_
