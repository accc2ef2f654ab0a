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

/// Slots with a fixed meaning besides the bulletins' own.
inline constexpr int kPauseCodesSlot = 9;  // flag: pause codes; path: the game directory
inline constexpr int kGameDirectorySlot = kPauseCodesSlot;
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
};

struct ConfigTable {
  std::array<ConfigSlot, kConfigSlotCount> slots;

  ConfigSlot& operator[](int slot) { return slots.at(static_cast<std::size_t>(slot)); }
  const ConfigSlot& operator[](int slot) const { return slots.at(static_cast<std::size_t>(slot)); }
};

}  // namespace veldrank

#endif  // VELDRANK_CONTEXT_CONFIG_TABLE_H_
