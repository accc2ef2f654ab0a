// One player of PLAYER.DAT: the record's 236 bytes, carried and moved whole, with
// typed views of the fields the program uses. Numbers are little-endian; a text
// is a length byte and 20 character bytes, a length above 20 being read as 20.
// A text is read as a view into the record's bytes, good while the record stays.
#ifndef VELDRANK_GAMEDATA_PLAYER_RECORD_H_
#define VELDRANK_GAMEDATA_PLAYER_RECORD_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/bounded_text.h"

namespace veldrank {

inline constexpr std::size_t kPlayerRecordSize = 236;

/// Where a numeric field lies in the record, so that fields can be chosen by data
/// (a script's sort key) as well as by accessor.
struct NumberField {
  std::size_t offset;
  std::uint8_t width;  // 1, 2 or 4 bytes
  bool isSigned;

  /// True when the field has 1 to 4 bytes, all of them inside a record.
  constexpr bool InsideRecord() const {
    return width >= 1 && width <= 4 && offset <= kPlayerRecordSize &&
           width <= kPlayerRecordSize - offset;
  }
};

inline constexpr NumberField kHitPointsField{72, 2, true};
inline constexpr NumberField kHitMaxField{78, 2, true};
inline constexpr NumberField kWeaponNumberField{80, 2, true};
inline constexpr NumberField kForestFightsField{105, 2, true};
inline constexpr NumberField kHumanFightsField{107, 2, true};
inline constexpr NumberField kGoldField{109, 4, true};
inline constexpr NumberField kBankField{113, 4, true};
inline constexpr NumberField kDefenseField{117, 2, true};
inline constexpr NumberField kStrengthField{119, 2, true};
inline constexpr NumberField kCharmField{121, 2, true};
inline constexpr NumberField kLevelField{127, 2, true};
inline constexpr NumberField kLastTimeField{129, 2, false};
inline constexpr NumberField kArmourNumberField{152, 2, true};
inline constexpr NumberField kDeadField{154, 1, false};
inline constexpr NumberField kInInnField{155, 1, false};
inline constexpr NumberField kGemsField{156, 2, true};
inline constexpr NumberField kExperienceField{158, 4, true};
inline constexpr NumberField kSexField{162, 1, false};
inline constexpr NumberField kHeardBardField{163, 1, false};
inline constexpr NumberField kLaysField{166, 2, true};
inline constexpr NumberField kOnlineField{170, 1, false};
inline constexpr NumberField kPlayerClassField{179, 1, false};
inline constexpr NumberField kHorseField{180, 2, true};
inline constexpr NumberField kKidsField{210, 2, true};
inline constexpr NumberField kWinsField{212, 2, true};
inline constexpr NumberField kKnightSkillField{214, 1, true};
inline constexpr NumberField kMysticSkillField{215, 1, true};
inline constexpr NumberField kThiefSkillField{216, 1, true};
inline constexpr NumberField kMarriedToField{221, 2, true};
inline constexpr NumberField kKillsField{227, 2, true};
inline constexpr NumberField kWeirdField{229, 2, true};
inline constexpr NumberField kSpiritsField{231, 1, false};

/// Offsets of the three texts (the length byte; the characters follow it).
inline constexpr std::size_t kNameOffset = 0;
inline constexpr std::size_t kWeaponNameOffset = 82;
inline constexpr std::size_t kArmourNameOffset = 131;

struct PlayerRecord {
  std::array<std::uint8_t, kPlayerRecordSize> bytes{};

  /// The field widened to 32 bits with its sign (without one for unsigned fields).
  /// Returns 0 for a field that does not lie wholly inside the record.
  std::int32_t ReadNumber(NumberField field) const {
    if (!field.InsideRecord()) return 0;
    // The four bytes from the field's start, or the record's last four where it
    // starts closer to the end: one load, whatever the width, and no loop.
    constexpr std::size_t kLastWord = kPlayerRecordSize - 4;
    const std::size_t start = field.offset < kLastWord ? field.offset : kLastWord;
    const std::uint8_t* const at = bytes.data() + start;
    const std::uint32_t word = std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 |
                               std::uint32_t{at[2]} << 16 | std::uint32_t{at[3]} << 24;
    // The field's bytes moved to the top, then back down with or without the sign.
    const unsigned unused = 32u - 8u * field.width;
    const std::uint32_t top = word >> (8u * (field.offset - start)) << unused;
    const auto withSign = static_cast<std::int32_t>(top) >> unused;
    const auto withoutSign = static_cast<std::int32_t>(top >> unused);
    return field.isSigned ? withSign : withoutSign;
  }
  /// The text at `offset`: at most 20 characters, fewer when the length byte says so.
  std::string_view ReadText(std::size_t offset) const;

  std::string_view name() const { return ReadText(kNameOffset); }
  std::int16_t hitPoints() const { return Read16(kHitPointsField); }
  std::int16_t hitMax() const { return Read16(kHitMaxField); }
  std::int16_t weaponNumber() const { return Read16(kWeaponNumberField); }
  std::string_view weaponName() const { return ReadText(kWeaponNameOffset); }
  std::int16_t forestFights() const { return Read16(kForestFightsField); }
  std::int16_t humanFights() const { return Read16(kHumanFightsField); }
  std::int32_t gold() const { return ReadNumber(kGoldField); }
  std::int32_t bank() const { return ReadNumber(kBankField); }
  std::int16_t defense() const { return Read16(kDefenseField); }
  std::int16_t strength() const { return Read16(kStrengthField); }
  std::int16_t charm() const { return Read16(kCharmField); }
  std::int16_t level() const { return Read16(kLevelField); }
  std::uint16_t lastTime() const { return static_cast<std::uint16_t>(ReadNumber(kLastTimeField)); }
  std::string_view armourName() const { return ReadText(kArmourNameOffset); }
  std::int16_t armourNumber() const { return Read16(kArmourNumberField); }
  std::uint8_t dead() const { return Read8(kDeadField); }
  std::uint8_t inInn() const { return Read8(kInInnField); }
  std::int16_t gems() const { return Read16(kGemsField); }
  std::int32_t experience() const { return ReadNumber(kExperienceField); }
  std::uint8_t sex() const { return Read8(kSexField); }
  std::uint8_t heardBard() const { return Read8(kHeardBardField); }
  std::int16_t lays() const { return Read16(kLaysField); }
  std::uint8_t online() const { return Read8(kOnlineField); }
  std::uint8_t playerClass() const { return Read8(kPlayerClassField); }
  std::int16_t horse() const { return Read16(kHorseField); }
  std::int16_t kids() const { return Read16(kKidsField); }
  std::int16_t wins() const { return Read16(kWinsField); }
  std::int8_t knightSkill() const {
    return static_cast<std::int8_t>(ReadNumber(kKnightSkillField));
  }
  std::int8_t mysticSkill() const {
    return static_cast<std::int8_t>(ReadNumber(kMysticSkillField));
  }
  std::int8_t thiefSkill() const { return static_cast<std::int8_t>(ReadNumber(kThiefSkillField)); }
  std::int16_t marriedTo() const { return Read16(kMarriedToField); }
  std::int16_t kills() const { return Read16(kKillsField); }
  std::int16_t weird() const { return Read16(kWeirdField); }
  std::uint8_t spirits() const { return Read8(kSpiritsField); }

  void setGold(std::int32_t value) { WriteNumber(kGoldField, value); }
  void setBank(std::int32_t value) { WriteNumber(kBankField, value); }
  void setExperience(std::int32_t value) { WriteNumber(kExperienceField, value); }
  void setMarriedTo(std::int16_t value) { WriteNumber(kMarriedToField, value); }

  /// gold + bank as the game adds them, in 32 bits: a sum above 2,147,483,647
  /// wraps to a negative number.
  std::int32_t WrappedGoldTotal() const {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(gold()) +
                                     static_cast<std::uint32_t>(bank()));
  }

  /// True when the record is a deleted player: its name is exactly "X".
  bool IsDeleted() const;

 private:
  std::int16_t Read16(NumberField field) const {
    return static_cast<std::int16_t>(ReadNumber(field));
  }
  std::uint8_t Read8(NumberField field) const {
    return static_cast<std::uint8_t>(ReadNumber(field));
  }
  /// Stores the low `field.width` bytes of `value`, least significant first.
  void WriteNumber(NumberField field, std::int32_t value);
};

}  // namespace veldrank

#endif  // VELDRANK_GAMEDATA_PLAYER_RECORD_H_
