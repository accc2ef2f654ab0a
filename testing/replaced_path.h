// Which file a temporary file stands for, for the doubles that report a
// replacement's steps by the file replaced.
#ifndef VELDRANK_TESTING_REPLACED_PATH_H_
#define VELDRANK_TESTING_REPLACED_PATH_H_

#include <string_view>

#include "platform/file_system.h"

namespace veldrank {

/// The path without kTemporarySuffix when it ends so (TOP.ASC.$$$ stands for
/// TOP.ASC); the path itself otherwise.
inline std::string_view ReplacedPath(std::string_view path) {
  if (path.ends_with(kTemporarySuffix)) path.remove_suffix(kTemporarySuffix.size());
  return path;
}

}  // namespace veldrank

#endif  // VELDRANK_TESTING_REPLACED_PATH_H_
