// The BBS pause-code lines: a line at which the BBS stops showing a bulletin
// until the caller presses a key, in the form each known BBS program expects.
// The software name is compared exactly, letter case included.
#ifndef VELDRANK_RENDER_PAUSE_CODES_H_
#define VELDRANK_RENDER_PAUSE_CODES_H_

#include <array>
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

/// A BBS program whose pause codes the bulletins can carry.
struct BbsPackage {
  /// Its key in setup's chooser.
  char key;
  /// Its name as setup stores it in the configuration.
  std::string_view name;
  /// The pause line of the .ANS file, as a colour text.
  std::string_view ansiLine;
  /// The pause line of the .ASC file.
  std::string_view plainLine;
};

/// The known BBS programs, in the order setup offers them. Ezycom and
/// RemoteAccess end their pause line with the byte 1.
inline constexpr std::array<BbsPackage, 4> kBbsPackages = {{
    {'E', "Ezycom", "`2Press a Key...`%\x01", "Press a Key...\x01"},
    {'R', "Renegade", "%PA", "%PA"},
    {'W', "Wildcat!", "@Pause@", "@Pause@"},
    {'A', "RemoteAccess", "`2<MoRE>`%\x01", "<MoRE>\x01"},
}};

/// The pause-code lines of a known BBS program's name (compared exactly);
/// nullopt for any other text (no pause code is written then).
std::optional<PauseCodeLines> PauseCodeLinesFor(std::string_view software);

}  // namespace veldrank

#endif  // VELDRANK_RENDER_PAUSE_CODES_H_
