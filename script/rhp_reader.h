// The RHP script language: seven directives, each a keyword and its blank opening
// a line (any letter case), the value the rest of the line, the last one winning;
// other lines are ignored. Only a complete script with a known sort key is accepted.
#ifndef VELDRANK_SCRIPT_RHP_READER_H_
#define VELDRANK_SCRIPT_RHP_READER_H_

#include <cstdint>
#include <string>
#include <vector>

#include "base/bounded_text.h"

namespace veldrank {

struct SortKey;

/// What a script says about its bulletin.
struct RhpScriptSettings {
  /// The configuration slot, 12 to 18.
  std::uint8_t slot = 0;
  /// Upper-cased.
  Text255 programName = "VELDRANK";
  /// Upper-cased. The start value is no accepted version.
  Text255 version = "2.3";
  /// As written, colour codes removed.
  Text255 listName;
  /// As written.
  ColourText listColour;
  /// Upper-cased.
  Text255 sortKey;
  /// The catalogue entry of sortKey; nullptr while it is unresolved.
  const SortKey* sortBy = nullptr;
  /// Upper-cased, with a comma appended, so every word ends in one.
  Text255 columns;
  /// As written; kept, never evaluated.
  Text255 condition;
};

/// The settings that the script's lines give for `slot`, each line first cut to
/// 255 characters, the sort key looked up. Never fails.
RhpScriptSettings ParseRhpScript(const std::vector<std::string>& lines, std::uint8_t slot);

/// True when the script may be written: sort key resolved, program VELDRANK, an
/// accepted version, and list name, list colour and columns not empty.
bool IsAccepted(const RhpScriptSettings& settings);

}  // namespace veldrank

#endif  // VELDRANK_SCRIPT_RHP_READER_H_
