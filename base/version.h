// The program's fixed title and dates, shown on the screens and in every
// bulletin's byline.
#ifndef VELDRANK_BASE_VERSION_H_
#define VELDRANK_BASE_VERSION_H_

#include <string_view>

namespace veldrank {

inline constexpr std::string_view kProgramTitle = "VeldRank v2.30";
inline constexpr std::string_view kShortVersion = "`%v2.30";
inline constexpr std::string_view kReleaseDate = "March 31th, 2009.";
inline constexpr std::string_view kCompileDate = "March 31, 2009.";

}  // namespace veldrank

#endif  // VELDRANK_BASE_VERSION_H_
