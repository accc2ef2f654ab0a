// MARRAGE.DAT and MARBARD.DAT: the record number, in file order, of the player
// married to one of the game's characters, as the file's first whole number.
#ifndef VELDRANK_GAMEDATA_SPOUSE_H_
#define VELDRANK_GAMEDATA_SPOUSE_H_

#include <cstdint>
#include <string_view>

namespace veldrank {

class Clock;
class FileSystem;

/// The first item of a spouse file's contents, when it is a whole number from -32768
/// to 32767 (leading blanks, tabs and line ends skipped; an optional sign and digits
/// that end at a blank, a tab, a line end or the end). Returns -1 otherwise.
std::int16_t ParseSpouseNumber(std::string_view contents);

/// Reads the spouse file at `path` under its lock. Returns its number, or -1 when the
/// file is not readable or does not start with a number.
/// Throws RunStop for the lock's errors.
std::int16_t ReadSpouseNumber(FileSystem& fs, Clock& clock, std::string_view path);

}  // namespace veldrank

#endif  // VELDRANK_GAMEDATA_SPOUSE_H_
