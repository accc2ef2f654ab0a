// The configuration in memory: 21 slots, each an enabled flag and a path text
// of at most 100 characters; the meaning of a slot is fixed by its number.
#ifndef VELDRANK_CONTEXT_CONFIG_TABLE_H_
#define VELDRANK_CONTEXT_CONFIG_TABLE_H_

#include <array>
#include <cstddef>
#include <string_view>

#include "base/bounded_text.h"

namespace veldrank {

inline constexpr int kConfigSlotCount = 21;

/// What each slot holds, by its number: the one place the numbers are written.
/// A built-in bulletin's slot: flag, the bulletin is written; path, the base
/// path of its files.
inline constexpr int kPlayerRankingsSlot = 0;
inline constexpr int kRomanticWarriorsSlot = 1;
inline constexpr int kDeathKnightRankingsSlot = 2;
inline constexpr int kMysticalRankingsSlot = 3;
inline constexpr int kThievingRankingsSlot = 4;
inline constexpr int kDragonSlayersSlot = 5;
inline constexpr int kMarriageListingSlot = 6;
inline constexpr int kSuperWarriorsSlot = 7;
inline constexpr int kMoneyGrabbersSlot = 8;
inline constexpr int kPauseCodesSlot = 9;  // flag: pause codes; path: the game directory
inline constexpr int kGameDirectorySlot = kPauseCodesSlot;
inline constexpr int kWhereAreTheySlot = 10;
inline constexpr int kIgmsInstalledSlot = 11;
/// The script bulletins RHP 1 to RHP 7: flag, the script is run; path, the
/// script's file name, ";" and the base path of its bulletin's files.
inline constexpr int kFirstScriptSlot = 12;
inline constexpr int kLastScriptSlot = 18;
inline constexpr int kBbsSoftwareSlot = 19;  // path: the BBS software's name
inline constexpr int kHtmlSlot = 20;         // flag: HTML pages

/// Slot 20's path text, in any letter case, that makes the HTML pages colour
/// pages; every other text keeps the plain pages.
inline constexpr std::string_view kColourPagesText = "HTML COLOUR";

struct ConfigSlot {
  bool enabled = false;
  ConfigPath path;
  /// The path line as VELDRANK.CFG held it when it was longer than a path
  /// (at most 255 characters); `path` then holds its first 100. Empty otherwise.
  Text255 longPathLine;

  /// Whether `path` is still the cut start of a longer line of VELDRANK.CFG
  /// (setup has given the slot no path of its own since): it would name
  /// another file than the one configured.
  bool PathCut() const { return !longPathLine.empty() && path == ConfigPath(longPathLine); }
};

struct ConfigTable {
  std::array<ConfigSlot, kConfigSlotCount> slots;

  ConfigSlot& operator[](int slot) { return slots.at(static_cast<std::size_t>(slot)); }
  const ConfigSlot& operator[](int slot) const { return slots.at(static_cast<std::size_t>(slot)); }
};

}  // namespace veldrank

#endif  // VELDRANK_CONTEXT_CONFIG_TABLE_H_
