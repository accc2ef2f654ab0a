#include "script/sort_keys.h"

#include <array>

namespace veldrank {
namespace {

// The same field read with its sign: the one-byte codes order as signed bytes.
constexpr NumberField Signed(NumberField field) { return {field.offset, field.width, true}; }

constexpr std::array<SortKey, 28> kSortKeyCatalogue = {{
    {"EXPERIENCE", kExperienceField, std::nullopt},
    {"GOLD", kGoldField, std::nullopt},
    {"BANK", kBankField, std::nullopt},
    {"ALLGOLD", kGoldField, kBankField},
    {"LEVEL", kLevelField, std::nullopt},
    {"KILLS", kKillsField, std::nullopt},
    {"CHARM", kCharmField, std::nullopt},
    {"KIDS", kKidsField, std::nullopt},
    {"LAYS", kLaysField, std::nullopt},
    {"DEFENSE", kDefenseField, std::nullopt},
    {"DEFENCE", kDefenseField, std::nullopt},
    {"STRENGTH", kStrengthField, std::nullopt},
    {"HITPOINTS", kHitPointsField, std::nullopt},
    {"HITMAX", kHitMaxField, std::nullopt},
    {"GEMS", kGemsField, std::nullopt},
    {"WEAPNUM", kWeaponNumberField, std::nullopt},
    {"ARMORNUM", kArmourNumberField, std::nullopt},
    {"FOREST", kForestFightsField, std::nullopt},
    {"HUMAN", kHumanFightsField, std::nullopt},
    {"WINS", kWinsField, std::nullopt},
    {"HORSE", kHorseField, std::nullopt},
    {"WEIRD", kWeirdField, std::nullopt},
    {"GENDER", Signed(kSexField), std::nullopt},
    {"STATUS", Signed(kDeadField), std::nullopt},
    {"INN", Signed(kInInnField), std::nullopt},
    {"BARDSONG", Signed(kHeardBardField), std::nullopt},
    {"CLASS", Signed(kPlayerClassField), std::nullopt},
    {"LASTTIME", kLastTimeField, std::nullopt},
}};

}  // namespace

const SortKey* FindSortKey(std::string_view word) {
  for (const SortKey& key : kSortKeyCatalogue) {
    if (key.word == word) return &key;
  }
  return nullptr;
}

}  // namespace veldrank
