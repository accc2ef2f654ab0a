// The BBS pause-code lines: a line at which the BBS stops showing a bulletin
// until the caller presses a key, in the form each known BBS program expects.
// The software name is compared exactly, letter case included.
#ifndef VELDRANK_RENDER_PAUSE_CODES_H_
#define VELDRANK_RENDER_PAUSE_CODES_H_

#include <optional>
#include <string>
#include <string_view>

namespace veldrank {

/// One pause-code line for each file of a bulletin's pair.
struct PauseCodeLines {
  /// The line for the .ANS file, already rendered to ANSI escapes.
  std::string ansi;
  /// The line for the .ASC file.
  std::string plain;
};

/// The pause-code lines of "Ezycom", "Renegade", "Wildcat!" or "RemoteAccess";
/// nullopt for any other text (no pause code is written then).
std::optional<PauseCodeLines> PauseCodeLinesFor(std::string_view software);

}  // namespace veldrank

#endif  // VELDRANK_RENDER_PAUSE_CODES_H_
