#include "render/pause_codes.h"

#include "render/colour.h"

namespace veldrank {
namespace {

// The known BBS program of that name (compared exactly); nullptr for any other text.
const BbsPackage* FindBbsPackage(std::string_view software) {
  for (const BbsPackage& package : kBbsPackages) {
    if (software == package.name) return &package;
  }
  return nullptr;
}

}  // namespace

std::optional<PauseCodeLines> PauseCodeLinesFor(std::string_view software) {
  const BbsPackage* package = FindBbsPackage(software);
  if (package == nullptr) return std::nullopt;
  return PauseCodeLines{RenderAnsi(package->ansiLine).str(), std::string(package->plainLine)};
}

}  // namespace veldrank
