/*
 * Checks PlayerRecord's reads and writes on records that TestRecord fills byte by byte. A table of
 * fields drives the accessor checks and states each field's place again, apart from the header's
 * constants. ReadNumber is also held against a plain loop over the bytes, and against fields that
 * reach outside the record. The setters are judged by comparing whole records, the texts and the
 * deleted mark by what their length bytes let through.
 */
#include "gamedata/player_record.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "gamedata/test_record.h"

namespace veldrank {
namespace {

using testing::TestRecord;

// The literal offset, width and sign lay out the bytes and also check `constant`, so a wrong
// number in the header can't agree with itself.
struct NumericCase {
  const char* field;
  std::size_t offset;
  std::size_t width;
  bool isSigned;
  NumberField constant;
  // Widens what each accessor returns to 32 bits, so that one table can call them all.
  std::function<std::int32_t(const PlayerRecord&)> accessor;
  // Must fit the field's width and sign, since it is expected back unchanged: 65535 suits an
  // unsigned field of 2 bytes, not a signed one.
  std::int64_t value;  // stored at the offset; each field its own value
};

// Some values also show the byte order: 258 is stored as 2, 1 and would read as 513 if the bytes
// were swapped.
const std::vector<NumericCase>& NumericCases() {
  // Built at the first call and kept, so the reference returned stays good for both loops of the
  // test.
  static const std::vector<NumericCase> cases = {
      {"hitPoints", 72, 2, true, kHitPointsField, [](auto& r) { return r.hitPoints(); }, -2},
      {"hitMax", 78, 2, true, kHitMaxField, [](auto& r) { return r.hitMax(); }, 30001},
      {"weaponNumber", 80, 2, true, kWeaponNumberField, [](auto& r) { return r.weaponNumber(); },
       -32768},
      {"forestFights", 105, 2, true, kForestFightsField, [](auto& r) { return r.forestFights(); },
       -4},
      {"humanFights", 107, 2, true, kHumanFightsField, [](auto& r) { return r.humanFights(); }, 5},
      {"gold", 109, 4, true, kGoldField, [](auto& r) { return r.gold(); }, -123456789},
      {"bank", 113, 4, true, kBankField, [](auto& r) { return r.bank(); }, 2000000001},
      {"defense", 117, 2, true, kDefenseField, [](auto& r) { return r.defense(); }, -7},
      {"strength", 119, 2, true, kStrengthField, [](auto& r) { return r.strength(); }, 32767},
      {"charm", 121, 2, true, kCharmField, [](auto& r) { return r.charm(); }, -9},
      {"level", 127, 2, true, kLevelField, [](auto& r) { return r.level(); }, 12},
      {"lastTime", 129, 2, false, kLastTimeField, [](auto& r) { return r.lastTime(); }, 65535},
      {"armourNumber", 152, 2, true, kArmourNumberField, [](auto& r) { return r.armourNumber(); },
       -13},
      {"dead", 154, 1, false, kDeadField, [](auto& r) { return r.dead(); }, 5},
      {"inInn", 155, 1, false, kInInnField, [](auto& r) { return r.inInn(); }, 250},
      {"gems", 156, 2, true, kGemsField, [](auto& r) { return r.gems(); }, -16},
      {"experience", 158, 4, true, kExperienceField, [](auto& r) { return r.experience(); },
       -2147483647 - 1},
      {"sex", 162, 1, false, kSexField, [](auto& r) { return r.sex(); }, 200},
      {"heardBard", 163, 1, false, kHeardBardField, [](auto& r) { return r.heardBard(); }, 19},
      {"lays", 166, 2, true, kLaysField, [](auto& r) { return r.lays(); }, -20},
      {"online", 170, 1, false, kOnlineField, [](auto& r) { return r.online(); }, 255},
      {"playerClass", 179, 1, false, kPlayerClassField, [](auto& r) { return r.playerClass(); }, 3},
      {"horse", 180, 2, true, kHorseField, [](auto& r) { return r.horse(); }, -1},
      {"kids", 210, 2, true, kKidsField, [](auto& r) { return r.kids(); }, 258},
      {"wins", 212, 2, true, kWinsField, [](auto& r) { return r.wins(); }, -25},
      {"knightSkill", 214, 1, true, kKnightSkillField, [](auto& r) { return r.knightSkill(); }, -3},
      {"mysticSkill", 215, 1, true, kMysticSkillField, [](auto& r) { return r.mysticSkill(); },
       -128},
      {"thiefSkill", 216, 1, true, kThiefSkillField, [](auto& r) { return r.thiefSkill(); }, 127},
      {"marriedTo", 221, 2, true, kMarriedToField, [](auto& r) { return r.marriedTo(); }, -1},
      {"kills", 227, 2, true, kKillsField, [](auto& r) { return r.kills(); }, 1000},
      {"weird", 229, 2, true, kWeirdField, [](auto& r) { return r.weird(); }, -31},
      {"spirits", 231, 1, false, kSpiritsField, [](auto& r) { return r.spirits(); }, 128},
  };
  return cases;
}

// Every field filled at once, so that a wrong offset or width shows up as a
// neighbour's bytes in the value read.
TEST(PlayerRecordTest, ReadsEveryNumericFieldAtItsOffsetWithItsSign) {
  TestRecord bytes;
  for (const NumericCase& c : NumericCases()) bytes.Number(c.offset, c.width, c.value);
  const PlayerRecord record = bytes.Record();
  for (const NumericCase& c : NumericCases()) {
    SCOPED_TRACE(c.field);
    // Covers the accessor's narrowing cast too: inInn's 250 would come back as -6 through a signed
    // byte.
    EXPECT_EQ(c.accessor(record), c.value);
    // Reads through the constant alone, as code that picks a field by data does.
    EXPECT_EQ(record.ReadNumber(c.constant), c.value);
    EXPECT_EQ(c.constant.offset, c.offset);
    EXPECT_EQ(c.constant.width, c.width);
    EXPECT_EQ(c.constant.isSigned, c.isSigned);
  }
}

TEST(PlayerRecordTest, ReadsTextsByTheirLengthByteCutAtTwenty) {
  const PlayerRecord record = TestRecord()
                                  .Text(0, "Ann")
                                  .Text(82, "Short Sword")
                                  .Text(131, "ABCDEFGHIJKLMNOPQRST", 200)
                                  .Record();
  EXPECT_EQ(record.name(), "Ann");
  EXPECT_EQ(record.weaponName(), "Short Sword");
  // The length byte says 200, and min(200, 20) leaves the 20 characters stored.
  EXPECT_EQ(record.armourName(), "ABCDEFGHIJKLMNOPQRST");
  // The temporary record lives until the whole comparison is done, so the view into it is still
  // good here.
  EXPECT_EQ(TestRecord().Text(0, "", 0).Record().name(), "");
}

TEST(PlayerRecordTest, SettersWriteLittleEndianAndLeaveNeighboursAlone) {
  TestRecord bytes;
  // None of the bytes the setters should store is 0xAA, so a byte missed or written too many
  // shows.
  for (std::size_t i = 0; i < TestRecord::kSize; ++i) bytes.Number(i, 1, 0xAA);
  PlayerRecord record = bytes.Record();
  record.setGold(-5);
  // Four different bytes, stored as 04 03 02 01, give away a wrong order.
  record.setBank(0x01020304);
  record.setExperience(2147483647);
  // Widened to 32 bits this is four 0xFF bytes, of which only two may be stored; bytes 223 and 224
  // keep 0xAA.
  record.setMarriedTo(-1);

  // The setters changed `record`, not `bytes`, so this copy still holds the plain fill.
  TestRecord expected = bytes;
  expected.Gold(-5).Bank(0x01020304).Experience(2147483647).MarriedTo(-1);
  EXPECT_EQ(record.bytes, expected.Record().bytes);
  EXPECT_EQ(record.gold(), -5);
  EXPECT_EQ(record.marriedTo(), -1);
}

TEST(PlayerRecordTest, ReadNumberOfAFieldOutsideTheRecordGivesZero) {
  TestRecord bytes;
  for (std::size_t i = 0; i < TestRecord::kSize; ++i) bytes.Number(i, 1, 0x7F);
  const PlayerRecord record = bytes.Record();
  // The last field of 2 bytes that fits: 234 + 2 = 236. ReadNumber loads from 232 and shifts the
  // two bytes before it away.
  EXPECT_EQ(record.ReadNumber({234, 2, false}), 0x7F7F);
  EXPECT_EQ(record.ReadNumber({235, 2, false}), 0);
  // An offset equal to the size passes InsideRecord's offset test, but leaves 0 bytes for a width
  // of 1.
  EXPECT_EQ(record.ReadNumber({236, 1, false}), 0);
  EXPECT_EQ(record.ReadNumber({0, 0, false}), 0);
  EXPECT_EQ(record.ReadNumber({0, 5, false}), 0);
}

// The definition ReadNumber keeps: the field's bytes, least significant first,
// widened with the sign of its top bit for a signed field.
std::int32_t NumberByBytes(const PlayerRecord& record, NumberField field) {
  std::uint32_t value = 0;
  // Starts at the most significant byte, so bytes 2, 1 build up as 1, then 1 * 256 + 2 = 258.
  for (std::size_t i = field.width; i > 0; --i) {
    value = value << 8 | record.bytes[field.offset + i - 1];
  }
  const unsigned bits = 8u * field.width;
  // For 2 bytes holding 0xFFFE the top bit is set, and filling the upper 16 bits gives -2. A field
  // of 4 bytes carries its sign already, and shifting by 32 would be undefined.
  if (field.isSigned && bits < 32 && (value >> (bits - 1)) != 0) value |= ~0u << bits;
  return static_cast<std::int32_t>(value);
}

// Every field of every width and sign the record holds, over random bytes,
// the last ones before its end among them.
TEST(PlayerRecordTest, ReadNumberIsTheFieldsBytesWithItsSignAtEveryOffset) {
  // A fixed seed gives the same bytes on every run, so a failure can be repeated.
  std::mt19937 random(236);
  for (int round = 0; round < 20; ++round) {
    PlayerRecord record;
    for (std::uint8_t& byte : record.bytes) byte = static_cast<std::uint8_t>(random());
    // Width 3 is tried as well, since InsideRecord accepts it though no constant uses it.
    for (std::uint8_t width = 1; width <= 4; ++width) {
      // Offsets above 232 matter most: there ReadNumber loads the record's last four bytes instead
      // of those at the offset.
      for (std::size_t offset = 0; offset + width <= kPlayerRecordSize; ++offset) {
        for (const bool isSigned : {false, true}) {
          const NumberField field{offset, width, isSigned};
          // Stops at the first mismatch, as one mistake could otherwise fail thousands of these
          // comparisons.
          ASSERT_EQ(record.ReadNumber(field), NumberByBytes(record, field))
              << offset << " " << int{width} << " " << isSigned;
        }
      }
    }
  }
}

TEST(PlayerRecordTest, OnlyTheExactNameXIsADeletedPlayer) {
  // Text and length byte are given apart because the length byte decides what the name is: "XX"
  // with 1 reads as "X" and is deleted, while "X" with 25 reads as 20 characters and is not.
  struct Case {
    const char* text;
    int lengthByte;
    bool deleted;
  } cases[] = {
      {"X", -1, true}, {"x", -1, false},  {"X ", -1, false}, {"XX", 1, true},
      {"", 0, false},  {"XX", -1, false}, {"X", 25, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("'") + c.text + "' length byte " + std::to_string(c.lengthByte));
    EXPECT_EQ(TestRecord().Text(0, c.text, c.lengthByte).Record().IsDeleted(), c.deleted);
  }
}

}  // namespace
}  // namespace veldrank
