// The game builder: a readable game description becomes the game's files, for
// tests and the demo. Its own encoder writes 236-byte player records, every
// number little-endian at its fixed offset, every byte that is no field 0.
//
// Description format (one item per line; lines whose first non-blank character
// is '#' are comments, blank lines are ignored):
//
//   [game]                      settings of the whole game, at most once:
//   playerFile = PLAYER.DAT       the player file's name on disk, or "none"
//
//   [player]                    one record, in file order (the first is record 0)
//   name = `%Seth               any field of the record by its field name;
//   experience = 12000            numbers in decimal, some codes by word
//   sex = female                  (see below); fields left out keep the
//   nameLength = 25               defaults of PlayerSpec; raw overrides: a
//   raw 21 = 41 42 ff             text's length byte, hex bytes at an offset
//
//   [deleted]                   a record as [player], whose name is "X"
//
//   [tail]                      bytes after the last whole record:
//   size = 56                     that many 0 bytes (at most 235)
//
//   [file out.3 lf noeol]       a literal text file: options crlf (the
//   | first line                  default), lf, cr, noeol (no line end after
//   |                             the last line), ctrlz (a Ctrl-Z at the end);
//   "\xc4 quoted \"line\""        "| " starts a line taken as it stands, a
//                                 double-quoted line takes \" \\ \r \n \t \xHH
//
// A value may be double-quoted like a quoted line, to keep blanks at its ends
// or to give bytes by \xHH. Code words: sex male/female (0/5), dead alive/dead
// (0/5), inInn fields/inn (0/5), heardBard and weird no/yes (0/5), online,
// spirits and horse no/yes (0/1), playerClass none/knight/mystic/thief (0-3).
#ifndef VELDRANK_TESTING_GAME_BUILDER_H_
#define VELDRANK_TESTING_GAME_BUILDER_H_

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace veldrank {

inline constexpr std::size_t kEncodedRecordSize = 236;

/// Bytes written over a record at an offset, after all fields.
struct RawBytes {
  std::size_t offset = 0;
  std::string bytes;
};

/// One player record by its fields. Texts hold at most 20 characters; their
/// length byte is the text's length unless an override gives another.
struct PlayerSpec {
  std::string name;
  std::int16_t hitPoints = 0;
  std::int16_t hitMax = 0;
  std::int16_t weaponNumber = 0;
  std::string weaponName;
  std::int16_t forestFights = 0;
  std::int16_t humanFights = 0;
  std::int32_t gold = 0;
  std::int32_t bank = 0;
  std::int16_t defense = 0;
  std::int16_t strength = 0;
  std::int16_t charm = 0;
  std::int16_t level = 1;
  std::uint16_t lastTime = 0;
  std::string armourName;
  std::int16_t armourNumber = 0;
  std::uint8_t dead = 0;
  std::uint8_t inInn = 0;
  std::int16_t gems = 0;
  std::int32_t experience = 0;
  std::uint8_t sex = 0;
  std::uint8_t heardBard = 0;
  std::int16_t lays = 0;
  std::uint8_t online = 0;
  std::uint8_t playerClass = 0;
  std::int16_t horse = 0;
  std::int16_t kids = 0;
  std::int16_t wins = 0;
  std::int8_t knightSkill = 0;
  std::int8_t mysticSkill = 0;
  std::int8_t thiefSkill = 0;
  std::int16_t marriedTo = -1;
  std::int16_t kills = 0;
  std::int16_t weird = 0;
  std::uint8_t spirits = 0;

  std::optional<std::uint8_t> nameLength;
  std::optional<std::uint8_t> weaponNameLength;
  std::optional<std::uint8_t> armourNameLength;
  std::vector<RawBytes> raw;
};

/// The 236 bytes of the record. Throws std::invalid_argument when a text is
/// longer than 20 characters or raw bytes reach past the record's end.
std::string EncodePlayerRecord(const PlayerSpec& player);

/// The records one after another, as PLAYER.DAT holds them. Throws as above.
std::string EncodePlayerFile(const std::vector<PlayerSpec>& players);

enum class LineEnd { kCrLf, kLf, kCr };

/// A text file by its lines.
struct TextFileSpec {
  std::vector<std::string> lines;
  LineEnd lineEnd = LineEnd::kCrLf;
  /// Whether the last line has a line end too.
  bool finalLineEnd = true;
  /// Whether a Ctrl-Z follows the text.
  bool ctrlZ = false;
};

/// The file's bytes: every line followed by its line end (but the last one
/// when finalLineEnd is false), then the Ctrl-Z if asked for.
std::string EncodeTextFile(const TextFileSpec& file);

/// The files of a game: file name -> exact contents.
using GameFiles = std::map<std::string, std::string>;

/// A fault in a game description; what() names the line.
class DescriptionError : public std::runtime_error {
 public:
  DescriptionError(int line, const std::string& message);
  /// The line of the description, counted from 1.
  int line() const { return line_; }

 private:
  int line_;
};

/// The files that the description describes (PLAYER.DAT always, unless the
/// [game] block says "none"). Throws DescriptionError on a bad description.
GameFiles ParseGameDescription(std::string_view description);

/// Writes every file into the folder, creating the folder when it is missing,
/// under the exact name given. Throws std::runtime_error naming the path when a
/// file cannot be written.
void WriteGameFiles(const GameFiles& files, const std::string& folder);

/// ParseGameDescription, then WriteGameFiles. Throws as they do.
void BuildGame(std::string_view description, const std::string& folder);

}  // namespace veldrank

#endif  // VELDRANK_TESTING_GAME_BUILDER_H_
