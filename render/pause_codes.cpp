#include "render/pause_codes.h"

#include "render/colour.h"

namespace veldrank {

std::optional<PauseCodeLines> PauseCodeLinesFor(std::string_view software) {
  // Ezycom and RemoteAccess end their pause line with the byte 1.
  if (software == "Ezycom") {
    return PauseCodeLines{RenderAnsi("`2Press a Key...`%\x01").str(), "Press a Key...\x01"};
  }
  if (software == "Renegade") return PauseCodeLines{"%PA", "%PA"};
  if (software == "Wildcat!") return PauseCodeLines{"@Pause@", "@Pause@"};
  if (software == "RemoteAccess") {
    return PauseCodeLines{RenderAnsi("`2<MoRE>`%\x01").str(), "<MoRE>\x01"};
  }
  return std::nullopt;
}

}  // namespace veldrank
