// VELDRANK.CFG: 21 slots, each a flag line ("TRUE"/"FALSE") and a path line of
// at most 100 characters; the meaning of a slot is fixed by its number.
#ifndef VELDRANK_APP_CONFIGURATION_H_
#define VELDRANK_APP_CONFIGURATION_H_

#include <array>
#include <string_view>

#include "render/bounded_text.h"

namespace veldrank {

class Clock;
class FileSystem;

inline constexpr int kConfigSlotCount = 21;

/// Slots with a fixed meaning besides the bulletins' own.
inline constexpr int kPauseCodesSlot = 9;  // flag: pause codes; path: the game directory
inline constexpr int kGameDirectorySlot = kPauseCodesSlot;
inline constexpr int kFirstScriptSlot = 12;
inline constexpr int kLastScriptSlot = 18;
inline constexpr int kBbsSoftwareSlot = 19;  // path: the BBS software's name
inline constexpr int kHtmlSlot = 20;         // flag: HTML pages

struct ConfigSlot {
  bool enabled = false;
  ConfigPath path;
};

struct ConfigTable {
  std::array<ConfigSlot, kConfigSlotCount> slots;

  ConfigSlot& operator[](int slot) { return slots.at(static_cast<std::size_t>(slot)); }
  const ConfigSlot& operator[](int slot) const { return slots.at(static_cast<std::size_t>(slot)); }
};

/// Fills the table from the file, read under its lock. A flag is clear only for
/// "FALSE" in any letter case; lines past the end of the file read as empty;
/// each line is cut to its first 100 characters. Throws RuntimeError when the
/// file, found readable, then cannot be read.
void ReadConfiguration(FileSystem& fs, Clock& clock, std::string_view path, ConfigTable* table);

/// Writes the whole table to the file anew, 42 lines ending in CR LF. Throws
/// RuntimeError when the file cannot be created, written or closed.
void WriteConfiguration(FileSystem& fs, std::string_view path, const ConfigTable& table);

}  // namespace veldrank

#endif  // VELDRANK_APP_CONFIGURATION_H_
