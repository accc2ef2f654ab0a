#include "bulletins/mastered.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string_view>

#include "gamedata/player_record.h"

namespace veldrank {
namespace {

constexpr int kShownFrom = 20;
constexpr int kMasteredFrom = 40;

}  // namespace

void AppendMasteredFlags(const PlayerRecord& record, ColourText* text) {
  struct Skill {
    std::int8_t points;
    const char* colour;  // the skill's own colour below mastery, two characters
    char letter;
  };
  const Skill skills[] = {{record.knightSkill(), "`0", 'D'},
                          {record.mysticSkill(), "`$", 'M'},
                          {record.thiefSkill(), "`@", 'T'}};
  constexpr std::size_t kCode = 2;
  constexpr std::size_t kLetters = 6;
  constexpr std::string_view kNone = "none  ";
  constexpr std::string_view kBlanks = "    ";
  // Written in one go: each skill's code is put down and kept only where it
  // shows, then the six letters (or "none") and the blanks.
  constexpr std::size_t kMost = std::size(skills) * kCode + kLetters + kBlanks.size();
  text->AppendWritten<kMost>([&skills, kNone, kBlanks](char* to) {
    char letters[kLetters];
    bool anyMastered = false;
    char* at = to;
    for (std::size_t i = 0; i < std::size(skills); ++i) {
      const Skill& skill = skills[i];
      const bool mastered = skill.points >= kMasteredFrom;
      std::memcpy(at, mastered ? "`%" : skill.colour, kCode);
      at += skill.points >= kShownFrom ? kCode : 0;
      letters[2 * i] = mastered ? skill.letter : ' ';
      letters[2 * i + 1] = ' ';
      anyMastered = anyMastered || mastered;
    }
    std::memcpy(at, anyMastered ? letters : kNone.data(), kLetters);
    std::memcpy(at + kLetters, kBlanks.data(), kBlanks.size());
    return static_cast<std::size_t>(at + kLetters + kBlanks.size() - to);
  });
}

ColourText MasteredFlags(const PlayerRecord& record) {
  ColourText text;
  AppendMasteredFlags(record, &text);
  return text;
}

}  // namespace veldrank
