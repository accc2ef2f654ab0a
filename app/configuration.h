// VELDRANK.CFG: 21 slots, each a flag line ("TRUE"/"FALSE") and a path line of
// at most 100 characters, read at the start of every run and written when setup
// has changed the table.
#ifndef VELDRANK_APP_CONFIGURATION_H_
#define VELDRANK_APP_CONFIGURATION_H_

#include <string_view>

#include "context/config_table.h"

namespace veldrank {

class Clock;
class FileSystem;

/// Fills the table from the file, read under its lock. A flag is clear only for
/// "FALSE" in any letter case; lines past the end of the file read as empty;
/// each line is cut to its first 100 characters, a longer path line also kept
/// whole (to 255) in its slot's longPathLine; only the file's first 64 KiB are
/// read. Throws RunStop when the file, found readable, then cannot be read.
void ReadConfiguration(FileSystem& fs, Clock& clock, std::string_view path, ConfigTable* table);

/// Writes the whole table, 42 lines ending in CR LF, into a new file that then
/// replaces the old one, under the file's lock and flushed to the disk first.
/// A slot whose path is still the cut start of a longer line gets that line.
/// Throws RunStop when the file cannot be created, written or put in place;
/// the old file is then as it was.
void WriteConfiguration(FileSystem& fs, Clock& clock, std::string_view path,
                        const ConfigTable& table);

}  // namespace veldrank

#endif  // VELDRANK_APP_CONFIGURATION_H_
