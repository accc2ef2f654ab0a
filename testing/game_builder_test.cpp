#include "testing/game_builder.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/temp_dir.h"

namespace veldrank {
namespace {

std::string PlayerFileOf(std::string_view description) {
  const GameFiles files = ParseGameDescription(description);
  const auto found = files.find("PLAYER.DAT");
  if (found == files.end()) return "<no PLAYER.DAT>";
  return found->second;
}

std::string OneRecord(std::string_view body) {
  const std::string bytes = PlayerFileOf("[player]\n" + std::string(body) + "\n");
  EXPECT_EQ(bytes.size(), kEncodedRecordSize);
  return bytes;
}

std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out.push_back(static_cast<char>(v));
  return out;
}

// Offsets and widths as the record layout gives them; the expected bytes are
// written out by hand, least-significant first.
struct FieldCase {
  const char* line;
  std::size_t offset;
  std::string expected;
};

TEST(GameBuilderRecord, EveryFieldLandsAtItsOffset) {
  const FieldCase cases[] = {
      {"hitPoints = 300", 72, Bytes({0x2C, 0x01})},
      {"hitMax = -2", 78, Bytes({0xFE, 0xFF})},
      {"weaponNumber = 15", 80, Bytes({0x0F, 0x00})},
      {"forestFights = 258", 105, Bytes({0x02, 0x01})},
      {"humanFights = 3", 107, Bytes({0x03, 0x00})},
      {"gold = 305419896", 109, Bytes({0x78, 0x56, 0x34, 0x12})},
      {"bank = -1", 113, Bytes({0xFF, 0xFF, 0xFF, 0xFF})},
      {"defense = 32767", 117, Bytes({0xFF, 0x7F})},
      {"strength = -32768", 119, Bytes({0x00, 0x80})},
      {"charm = 7", 121, Bytes({0x07, 0x00})},
      {"level = 12", 127, Bytes({0x0C, 0x00})},
      {"lastTime = 65535", 129, Bytes({0xFF, 0xFF})},
      {"armourNumber = 9", 152, Bytes({0x09, 0x00})},
      {"dead = dead", 154, Bytes({5})},
      {"inInn = inn", 155, Bytes({5})},
      {"gems = 4", 156, Bytes({0x04, 0x00})},
      {"experience = 2147483647", 158, Bytes({0xFF, 0xFF, 0xFF, 0x7F})},
      {"sex = Female", 162, Bytes({5})},
      {"heardBard = yes", 163, Bytes({5})},
      {"lays = 44", 166, Bytes({0x2C, 0x00})},
      {"online = yes", 170, Bytes({1})},
      {"playerClass = thief", 179, Bytes({3})},
      {"horse = yes", 180, Bytes({0x01, 0x00})},
      {"kids = 2", 210, Bytes({0x02, 0x00})},
      {"wins = 513", 212, Bytes({0x01, 0x02})},
      {"knightSkill = -5", 214, Bytes({0xFB})},
      {"mysticSkill = 127", 215, Bytes({0x7F})},
      {"thiefSkill = 101", 216, Bytes({0x65})},
      {"marriedTo = 3", 221, Bytes({0x03, 0x00})},
      {"kills = 6", 227, Bytes({0x06, 0x00})},
      {"weird = yes", 229, Bytes({0x05, 0x00})},
      {"spirits = 200", 231, Bytes({200})},
      {"sex = 7", 162, Bytes({7})},
  };
  const std::string defaults = OneRecord("");
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(c.line);
    const std::string record = OneRecord(c.line);
    EXPECT_EQ(record.substr(c.offset, c.expected.size()), c.expected);
    // Nothing else changes.
    std::string rest = record;
    rest.replace(c.offset, c.expected.size(), defaults.substr(c.offset, c.expected.size()));
    EXPECT_EQ(rest, defaults);
  }
}

TEST(GameBuilderRecord, DefaultsAreLevelOneUnmarriedAndZeros) {
  std::string expected(kEncodedRecordSize, '\0');
  expected[127] = 1;
  expected[221] = '\xFF';
  expected[222] = '\xFF';
  EXPECT_EQ(OneRecord(""), expected);
  EXPECT_EQ(EncodePlayerRecord(PlayerSpec{}), expected);
}

TEST(GameBuilderRecord, TextsAreLengthByteAndTwentyCharacters) {
  const std::string record = OneRecord(
      "name = `%Seth Able\nweaponName = Short Sword\narmourName = \"Coat \\xc4\"\n"
      "armourNameLength = 25");
  EXPECT_EQ(record.substr(0, 21), std::string("\x0B`%Seth Able") + std::string(9, '\0'));
  EXPECT_EQ(record.substr(82, 21), std::string("\x0BShort Sword") + std::string(9, '\0'));
  EXPECT_EQ(record.substr(131, 21), std::string("\x19"
                                                "Coat \xC4") +
                                        std::string(14, '\0'));
}

TEST(GameBuilderRecord, QuotedValuesKeepBlanks) {
  EXPECT_EQ(OneRecord("name = \"X \"").substr(0, 3), std::string("\x02X "));
  EXPECT_EQ(OneRecord("name =   x  ").substr(0, 2), std::string("\x01x"));
}

TEST(GameBuilderRecord, RawBytesGoOverTheFields) {
  const std::string record = OneRecord("gold = 1\nraw 109 = ff 00\nraw 235 = 7e");
  EXPECT_EQ(record.substr(109, 4), Bytes({0xFF, 0x00, 0x00, 0x00}));
  EXPECT_EQ(record[235], '\x7E');
}

TEST(GameBuilderRecord, ApiRejectsWhatARecordCannotHold) {
  PlayerSpec longName;
  longName.name = std::string(21, 'a');
  EXPECT_THROW(EncodePlayerRecord(longName), std::invalid_argument);
  PlayerSpec pastEnd;
  pastEnd.raw.push_back({235, "ab"});
  EXPECT_THROW(EncodePlayerRecord(pastEnd), std::invalid_argument);
}

TEST(GameBuilderGame, RecordsInOrderDeletedAndTail) {
  const std::string bytes = PlayerFileOf(
      "# three records and a partial one\n"
      "[player]\nname = Ann\n"
      "[deleted]\n"
      "[deleted]\nmarriedTo = 3\n"
      "[tail]\nsize = 56\n");
  ASSERT_EQ(bytes.size(), 3 * kEncodedRecordSize + 56);
  EXPECT_EQ(bytes.substr(0, 4), std::string("\x03"
                                            "Ann"));
  EXPECT_EQ(bytes.substr(kEncodedRecordSize, 2), std::string("\x01X"));
  EXPECT_EQ(bytes.substr(kEncodedRecordSize + 221, 2), Bytes({0xFF, 0xFF}));
  EXPECT_EQ(bytes.substr(2 * kEncodedRecordSize + 221, 2), Bytes({0x03, 0x00}));
  EXPECT_EQ(bytes.substr(3 * kEncodedRecordSize), std::string(56, '\0'));
}

TEST(GameBuilderGame, PlayerFileNameOrNone) {
  EXPECT_EQ(ParseGameDescription("").at("PLAYER.DAT"), "");
  const GameFiles lower = ParseGameDescription("[game]\nplayerFile = player.dat\n[player]\n");
  EXPECT_EQ(lower.count("PLAYER.DAT"), 0u);
  EXPECT_EQ(lower.at("player.dat").size(), kEncodedRecordSize);
  EXPECT_TRUE(ParseGameDescription("[game]\nplayerFile = none\n").empty());
}

struct TextFileCase {
  const char* description;
  const char* name;
  std::string expected;
};

TEST(GameBuilderGame, TextFilesWithTheirLineEnds) {
  const TextFileCase cases[] = {
      {"[file MARRAGE.DAT]\n| 3\n", "MARRAGE.DAT", "3\r\n"},
      {"[file out.1 lf]\n| one\n|\n|  two \n", "out.1", "one\n\n two \n"},
      {"[file out.2 cr noeol]\n| a\n| b\n", "out.2", "a\rb"},
      {"[file out.3 noeol]\n| only\n", "out.3", "only"},
      {"[file out.4]\n", "out.4", ""},
      {"[file 3RDPARTY.DAT ctrlz]\n| ; comment\n\n  | [x]\n\"\\xc4\\\\\"\n", "3RDPARTY.DAT",
       "; comment\r\n[x]\r\n\xC4\\\r\n\x1A"},
  };
  for (const TextFileCase& c : cases) {
    SCOPED_TRACE(c.description);
    EXPECT_EQ(ParseGameDescription(c.description).at(c.name), c.expected);
  }
}

struct ErrorCase {
  const char* description;
  int line;
  const char* words;
};

TEST(GameBuilderGame, BadDescriptionsNameTheLine) {
  const ErrorCase cases[] = {
      {"[player]\ngolds = 5\n", 2, "unknown field \"golds\""},
      {"[player]\n\n# c\ngold = 5x\n", 4, "not a whole number"},
      {"[player]\nsex = 256\n", 2, "outside 0 to 255"},
      {"[player]\nknightSkill = 128\n", 2, "outside -128 to 127"},
      {"[player]\nexperience = 2147483648\n", 2, "outside"},
      {"[player]\nsex = woman\n", 2, "not a whole number"},
      {"[player]\nname = ABCDEFGHIJKLMNOPQRSTU\n", 2, "longer than 20"},
      {"[player]\nname = \"open\n", 2, "closing"},
      {"[player]\nname = \"a\\q\"\n", 2, "unknown escape"},
      {"[player]\ngold\n", 2, "key = value"},
      {"[player]\nraw 235 = 01 02\n", 2, "past byte 235"},
      {"[player]\nraw 3 = 1\n", 2, "two hex digits"},
      {"gold = 1\n", 1, "before the first"},
      {"[players]\n", 1, "unknown block"},
      {"[file ../x]\n", 1, "plain name"},
      {"[file a]\n[file a]\n", 2, "twice"},
      {"[file a]\nplain\n", 2, "starts with '|'"},
      {"[file a bold]\n", 1, "unknown file option"},
      {"[tail]\nsize = 236\n", 2, "outside 0 to 235"},
      {"[game]\nplayerFile = none\n[player]\n", 3, "playerFile is none"},
      {"[game]\n[game]\n", 2, "second [game]"},
      {"[file PLAYER.DAT]\n", 1, "cannot be a [file] too"},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.description);
    try {
      ParseGameDescription(c.description);
      ADD_FAILURE() << "accepted";
    } catch (const DescriptionError& error) {
      EXPECT_EQ(error.line(), c.line);
      EXPECT_NE(std::string(error.what()).find(c.words), std::string::npos) << error.what();
      EXPECT_EQ(std::string(error.what()).rfind("line " + std::to_string(c.line) + ": ", 0), 0u);
    }
  }
}

TEST(GameBuilderGame, WritesExactBytesIntoANewFolder) {
  TempDir dir;
  const std::string folder = dir / "a/game";
  BuildGame("[player]\nname = Bob\r\n[file out.0 lf noeol]\r\n| x\r\n", folder);
  const auto read = [&](const std::string& name) {
    std::ifstream in(folder + "/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  };
  EXPECT_EQ(read("PLAYER.DAT").substr(0, 4), std::string("\x03"
                                                         "Bob"));
  EXPECT_EQ(read("PLAYER.DAT").size(), kEncodedRecordSize);
  EXPECT_EQ(read("out.0"), "x");
}

}  // namespace
}  // namespace veldrank
