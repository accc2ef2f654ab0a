#include "render/pause_codes.h"

#include "render/colour.h"

namespace veldrank {

std::optional<PauseCodeLines> PauseCodeLinesFor(std::string_view software) {
  for (const BbsPackage& package : kBbsPackages) {
    if (software == package.name) {
      return PauseCodeLines{RenderAnsi(package.ansiLine).str(), std::string(package.plainLine)};
    }
  }
  return std::nullopt;
}

}  // namespace veldrank
