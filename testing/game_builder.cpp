#include "testing/game_builder.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <system_error>
#include <type_traits>
#include <utility>
#include <variant>

#include "base/text.h"

namespace veldrank {
namespace {

constexpr std::size_t kTextCapacity = 20;

// A field of the record: where it lives and which member of PlayerSpec holds it.
using FieldMember = std::variant<std::string PlayerSpec::*, std::int8_t PlayerSpec::*,
                                 std::uint8_t PlayerSpec::*, std::int16_t PlayerSpec::*,
                                 std::uint16_t PlayerSpec::*, std::int32_t PlayerSpec::*>;

struct CodeWord {
  std::string_view word;
  int value;
};

constexpr CodeWord kSexWords[] = {{"male", 0}, {"female", 5}};
constexpr CodeWord kDeadWords[] = {{"alive", 0}, {"dead", 5}};
constexpr CodeWord kInnWords[] = {{"fields", 0}, {"inn", 5}};
constexpr CodeWord kYesFiveWords[] = {{"no", 0}, {"yes", 5}};
constexpr CodeWord kYesOneWords[] = {{"no", 0}, {"yes", 1}};
constexpr CodeWord kClassWords[] = {{"none", 0}, {"knight", 1}, {"mystic", 2}, {"thief", 3}};

struct Field {
  std::string_view name;
  std::size_t offset;
  FieldMember member;
  // Length-byte override of a text field.
  std::optional<std::uint8_t> PlayerSpec::*length = nullptr;
  std::string_view lengthKey = {};
  const CodeWord* words = nullptr;
  std::size_t wordCount = 0;
};

template <std::size_t N>
constexpr Field Coded(std::string_view name, std::size_t offset, FieldMember member,
                      const CodeWord (&words)[N]) {
  return Field{name, offset, member, nullptr, {}, words, N};
}

// The record layout, in offset order.
const Field kFields[] = {
    {"name", 0, &PlayerSpec::name, &PlayerSpec::nameLength, "nameLength"},
    {"hitPoints", 72, &PlayerSpec::hitPoints},
    {"hitMax", 78, &PlayerSpec::hitMax},
    {"weaponNumber", 80, &PlayerSpec::weaponNumber},
    {"weaponName", 82, &PlayerSpec::weaponName, &PlayerSpec::weaponNameLength, "weaponNameLength"},
    {"forestFights", 105, &PlayerSpec::forestFights},
    {"humanFights", 107, &PlayerSpec::humanFights},
    {"gold", 109, &PlayerSpec::gold},
    {"bank", 113, &PlayerSpec::bank},
    {"defense", 117, &PlayerSpec::defense},
    {"strength", 119, &PlayerSpec::strength},
    {"charm", 121, &PlayerSpec::charm},
    {"level", 127, &PlayerSpec::level},
    {"lastTime", 129, &PlayerSpec::lastTime},
    {"armourName", 131, &PlayerSpec::armourName, &PlayerSpec::armourNameLength, "armourNameLength"},
    {"armourNumber", 152, &PlayerSpec::armourNumber},
    Coded("dead", 154, &PlayerSpec::dead, kDeadWords),
    Coded("inInn", 155, &PlayerSpec::inInn, kInnWords),
    {"gems", 156, &PlayerSpec::gems},
    {"experience", 158, &PlayerSpec::experience},
    Coded("sex", 162, &PlayerSpec::sex, kSexWords),
    Coded("heardBard", 163, &PlayerSpec::heardBard, kYesFiveWords),
    {"lays", 166, &PlayerSpec::lays},
    Coded("online", 170, &PlayerSpec::online, kYesOneWords),
    Coded("playerClass", 179, &PlayerSpec::playerClass, kClassWords),
    Coded("horse", 180, &PlayerSpec::horse, kYesOneWords),
    {"kids", 210, &PlayerSpec::kids},
    {"wins", 212, &PlayerSpec::wins},
    {"knightSkill", 214, &PlayerSpec::knightSkill},
    {"mysticSkill", 215, &PlayerSpec::mysticSkill},
    {"thiefSkill", 216, &PlayerSpec::thiefSkill},
    {"marriedTo", 221, &PlayerSpec::marriedTo},
    {"kills", 227, &PlayerSpec::kills},
    Coded("weird", 229, &PlayerSpec::weird, kYesFiveWords),
    Coded("spirits", 231, &PlayerSpec::spirits, kYesOneWords),
};

// Least-significant byte first, through the unsigned type of the same width.
template <typename T>
void PutLittleEndian(std::string& record, std::size_t offset, T value) {
  using U = std::make_unsigned_t<T>;
  U bits = static_cast<U>(value);
  for (std::size_t i = 0; i < sizeof(T); ++i) {
    record[offset + i] = static_cast<char>(static_cast<unsigned char>(bits & 0xFFu));
    bits = static_cast<U>(bits >> 8);
  }
}

void PutText(std::string& record, std::size_t offset, std::string_view field,
             const std::string& text, std::optional<std::uint8_t> length) {
  if (text.size() > kTextCapacity) {
    throw std::invalid_argument(std::string(field) + " \"" + text +
                                "\" is longer than 20 characters");
  }
  record[offset] = static_cast<char>(length.value_or(static_cast<std::uint8_t>(text.size())));
  std::copy(text.begin(), text.end(), record.begin() + static_cast<std::ptrdiff_t>(offset + 1));
}

// ---- Description parsing ----

std::string_view Trim(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

class Parser {
 public:
  explicit Parser(std::string_view description) : description_(description) {}

  GameFiles Parse() {
    std::size_t start = 0;
    while (start < description_.size()) {
      std::size_t end = description_.find('\n', start);
      if (end == std::string_view::npos) end = description_.size();
      std::string_view line = description_.substr(start, end - start);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      ++lineNumber_;
      ParseLine(line);
      start = end + 1;
    }
    FinishBlock();
    return Finish();
  }

 private:
  enum class Block { kNone, kGame, kPlayer, kTail, kFile };

  [[noreturn]] void Fail(const std::string& message) const {
    throw DescriptionError(lineNumber_, message);
  }

  void ParseLine(std::string_view rawLine) {
    const std::string_view line = Trim(rawLine);
    if (line.empty() || line.front() == '#') return;
    if (line.front() == '[') return StartBlock(line);
    switch (block_) {
      case Block::kNone:
        Fail("\"" + std::string(line) + "\" stands before the first [block]");
      case Block::kFile:
        return AddFileLine(rawLine, line);
      default:
        return SetKey(line);
    }
  }

  void StartBlock(std::string_view line) {
    FinishBlock();
    if (line.back() != ']') Fail("a block header must end in ']'");
    std::vector<std::string_view> words;
    std::string_view inner = line.substr(1, line.size() - 2);
    while (!(inner = Trim(inner)).empty()) {
      const std::size_t blank = inner.find_first_of(" \t");
      words.push_back(inner.substr(0, blank));
      inner = blank == std::string_view::npos ? std::string_view() : inner.substr(blank);
    }
    if (words.empty()) Fail("empty block header");
    const std::string_view kind = words.front();
    const bool bare = words.size() == 1;
    if ((kind == "player" || kind == "deleted") && bare) {
      block_ = Block::kPlayer;
      players_.emplace_back();
      if (kind == "deleted") players_.back().name = "X";
      if (firstPlayerLine_ == 0) firstPlayerLine_ = lineNumber_;
    } else if (kind == "game" && bare) {
      if (seenGame_) Fail("a second [game] block");
      seenGame_ = true;
      block_ = Block::kGame;
    } else if (kind == "tail" && bare) {
      if (seenTail_) Fail("a second [tail] block");
      seenTail_ = true;
      if (firstPlayerLine_ == 0) firstPlayerLine_ = lineNumber_;
      block_ = Block::kTail;
    } else if (kind == "file") {
      StartFile(words);
    } else {
      Fail("unknown block " + std::string(line) +
           ": expected [game], [player], [deleted], [tail] or [file NAME ...]");
    }
  }

  void StartFile(const std::vector<std::string_view>& words) {
    if (words.size() < 2) Fail("[file] needs a file name");
    const std::string name(words[1]);
    if (name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos) {
      Fail("file name \"" + name + "\" must be a plain name inside the game folder");
    }
    if (fileLines_.count(name) != 0) Fail("file \"" + name + "\" is described twice");
    fileLines_[name] = lineNumber_;
    file_ = TextFileSpec{};
    for (std::size_t i = 2; i < words.size(); ++i) {
      const std::string_view option = words[i];
      if (option == "crlf") {
        file_.lineEnd = LineEnd::kCrLf;
      } else if (option == "lf") {
        file_.lineEnd = LineEnd::kLf;
      } else if (option == "cr") {
        file_.lineEnd = LineEnd::kCr;
      } else if (option == "noeol") {
        file_.finalLineEnd = false;
      } else if (option == "ctrlz") {
        file_.ctrlZ = true;
      } else {
        Fail("unknown file option \"" + std::string(option) +
             "\": expected crlf, lf, cr, noeol or ctrlz");
      }
    }
    fileName_ = name;
    block_ = Block::kFile;
  }

  void AddFileLine(std::string_view rawLine, std::string_view line) {
    if (line.front() == '"') {
      file_.lines.push_back(Quoted(line));
      return;
    }
    if (line.front() != '|') {
      Fail("a line of a [file] block starts with '|' or is double-quoted");
    }
    // Blanks before the '|' are indentation; one blank after it is the separator.
    std::string_view text = rawLine.substr(rawLine.find('|') + 1);
    if (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    file_.lines.emplace_back(text);
  }

  void FinishBlock() {
    if (block_ == Block::kFile) files_[fileName_] = EncodeTextFile(file_);
    block_ = Block::kNone;
  }

  void SetKey(std::string_view line) {
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) Fail("expected \"key = value\"");
    const std::string_view key = Trim(line.substr(0, equals));
    const std::string_view rawValue = Trim(line.substr(equals + 1));
    if (key.empty()) Fail("a key is missing before '='");
    const std::string value = rawValue.starts_with('"') ? Quoted(rawValue) : std::string(rawValue);
    switch (block_) {
      case Block::kGame:
        return SetGameKey(key, value);
      case Block::kTail:
        if (key != "size")
          Fail("unknown key \"" + std::string(key) + "\" in [tail]: expected size");
        tailSize_ = static_cast<std::size_t>(Number(value, 0, kEncodedRecordSize - 1));
        return;
      default:
        return SetPlayerKey(key, value);
    }
  }

  void SetGameKey(std::string_view key, const std::string& value) {
    if (key != "playerFile") {
      Fail("unknown key \"" + std::string(key) + "\" in [game]: expected playerFile");
    }
    if (value.empty() || value.find_first_of("/\\") != std::string::npos) {
      Fail("playerFile must be a plain file name or none");
    }
    playerFile_ = value == "none" ? std::string() : value;
  }

  void SetPlayerKey(std::string_view key, const std::string& value) {
    PlayerSpec& player = players_.back();
    if (key.starts_with("raw ") || key.starts_with("raw\t")) return SetRaw(player, key, value);
    for (const Field& field : kFields) {
      if (key == field.lengthKey && field.length != nullptr) {
        player.*field.length = static_cast<std::uint8_t>(Number(value, 0, 255));
        return;
      }
      if (key != field.name) continue;
      std::visit(
          [&](auto member) {
            using T = std::remove_cvref_t<decltype(player.*member)>;
            if constexpr (std::is_same_v<T, std::string>) {
              if (value.size() > kTextCapacity) {
                Fail(std::string(key) + " \"" + value + "\" is longer than 20 characters");
              }
              player.*member = value;
            } else {
              player.*member = static_cast<T>(CodedNumber(
                  field, value, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
            }
          },
          field.member);
      return;
    }
    Fail("unknown field \"" + std::string(key) + "\"");
  }

  void SetRaw(PlayerSpec& player, std::string_view key, const std::string& value) {
    const std::size_t offset =
        static_cast<std::size_t>(Number(Trim(key.substr(3)), 0, kEncodedRecordSize - 1));
    RawBytes raw{offset, {}};
    std::string_view rest = value;
    while (!(rest = Trim(rest)).empty()) {
      const std::size_t blank = rest.find_first_of(" \t");
      const std::string_view word = rest.substr(0, blank);
      rest = blank == std::string_view::npos ? std::string_view() : rest.substr(blank);
      if (word.size() != 2 || HexDigit(word[0]) < 0 || HexDigit(word[1]) < 0) {
        Fail("raw bytes are two hex digits each, not \"" + std::string(word) + "\"");
      }
      raw.bytes.push_back(static_cast<char>(HexDigit(word[0]) * 16 + HexDigit(word[1])));
    }
    if (raw.bytes.empty()) Fail("raw needs at least one byte");
    if (offset + raw.bytes.size() > kEncodedRecordSize) Fail("raw bytes reach past byte 235");
    player.raw.push_back(std::move(raw));
  }

  std::int64_t CodedNumber(const Field& field, std::string_view value, std::int64_t low,
                           std::int64_t high) const {
    for (std::size_t i = 0; i < field.wordCount; ++i) {
      if (EqualIgnoringAsciiCase(value, field.words[i].word)) return field.words[i].value;
    }
    return Number(value, low, high);
  }

  std::int64_t Number(std::string_view text, std::int64_t low, std::int64_t high) const {
    std::int64_t number = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (first != last && *first == '+') ++first;
    const auto result = std::from_chars(first, last, number);
    if (text.empty() || result.ec != std::errc() || result.ptr != last) {
      Fail("\"" + std::string(text) + "\" is not a whole number");
    }
    if (number < low || number > high) {
      Fail(std::string(text) + " is outside " + std::to_string(low) + " to " +
           std::to_string(high));
    }
    return number;
  }

  // A double-quoted text with C escapes; nothing may follow the closing quote.
  std::string Quoted(std::string_view text) const {
    std::string out;
    std::size_t i = 1;
    for (; i < text.size() && text[i] != '"'; ++i) {
      if (text[i] != '\\') {
        out.push_back(text[i]);
        continue;
      }
      if (++i == text.size()) break;
      switch (text[i]) {
        case '"':
        case '\\':
          out.push_back(text[i]);
          break;
        case 'r':
          out.push_back('\r');
          break;
        case 'n':
          out.push_back('\n');
          break;
        case 't':
          out.push_back('\t');
          break;
        case 'x':
          if (i + 2 >= text.size() || HexDigit(text[i + 1]) < 0 || HexDigit(text[i + 2]) < 0) {
            Fail("\\x needs two hex digits");
          }
          out.push_back(static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2])));
          i += 2;
          break;
        default:
          Fail(std::string("unknown escape \\") + text[i]);
      }
    }
    if (i >= text.size()) Fail("the closing '\"' is missing");
    if (i + 1 != text.size()) Fail("text follows the closing '\"'");
    return out;
  }

  GameFiles Finish() {
    if (!playerFile_.empty()) {
      if (fileLines_.count(playerFile_) != 0) {
        throw DescriptionError(fileLines_[playerFile_],
                               "the player file \"" + playerFile_ + "\" cannot be a [file] too");
      }
      std::string bytes = EncodePlayerFile(players_);
      bytes.append(tailSize_, '\0');
      files_[playerFile_] = std::move(bytes);
    } else if (firstPlayerLine_ != 0) {
      throw DescriptionError(firstPlayerLine_, "players are described but playerFile is none");
    }
    return std::move(files_);
  }

  std::string_view description_;
  int lineNumber_ = 0;
  Block block_ = Block::kNone;
  std::vector<PlayerSpec> players_;
  std::string playerFile_ = "PLAYER.DAT";
  bool seenGame_ = false;
  bool seenTail_ = false;
  int firstPlayerLine_ = 0;
  std::map<std::string, int> fileLines_;
  std::size_t tailSize_ = 0;
  std::string fileName_;
  TextFileSpec file_;
  GameFiles files_;
};

}  // namespace

std::string EncodePlayerRecord(const PlayerSpec& player) {
  std::string record(kEncodedRecordSize, '\0');
  for (const Field& field : kFields) {
    std::visit(
        [&](auto member) {
          using T = std::remove_cvref_t<decltype(player.*member)>;
          if constexpr (std::is_same_v<T, std::string>) {
            PutText(record, field.offset, field.name, player.*member, player.*field.length);
          } else {
            PutLittleEndian(record, field.offset, player.*member);
          }
        },
        field.member);
  }
  for (const RawBytes& raw : player.raw) {
    if (raw.offset > kEncodedRecordSize || raw.bytes.size() > kEncodedRecordSize - raw.offset) {
      throw std::invalid_argument("raw bytes at " + std::to_string(raw.offset) +
                                  " reach past the record's end");
    }
    std::copy(raw.bytes.begin(), raw.bytes.end(),
              record.begin() + static_cast<std::ptrdiff_t>(raw.offset));
  }
  return record;
}

std::string EncodePlayerFile(const std::vector<PlayerSpec>& players) {
  std::string bytes;
  bytes.reserve(players.size() * kEncodedRecordSize);
  for (const PlayerSpec& player : players) bytes += EncodePlayerRecord(player);
  return bytes;
}

std::string EncodeTextFile(const TextFileSpec& file) {
  std::string_view lineEnd = "\r\n";
  if (file.lineEnd == LineEnd::kLf) lineEnd = "\n";
  if (file.lineEnd == LineEnd::kCr) lineEnd = "\r";
  std::string bytes;
  for (std::size_t i = 0; i < file.lines.size(); ++i) {
    bytes += file.lines[i];
    if (file.finalLineEnd || i + 1 < file.lines.size()) bytes += lineEnd;
  }
  if (file.ctrlZ) bytes += '\x1A';
  return bytes;
}

DescriptionError::DescriptionError(int line, const std::string& message)
    : std::runtime_error("line " + std::to_string(line) + ": " + message), line_(line) {}

GameFiles ParseGameDescription(std::string_view description) { return Parser(description).Parse(); }

void WriteGameFiles(const GameFiles& files, const std::string& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) throw std::runtime_error("cannot create folder " + folder + ": " + error.message());
  for (const auto& [name, bytes] : files) {
    const std::string path = (std::filesystem::path(folder) / name).string();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path + ": " + std::strerror(errno));
  }
}

void BuildGame(std::string_view description, const std::string& folder) {
  WriteGameFiles(ParseGameDescription(description), folder);
}

}  // namespace veldrank
