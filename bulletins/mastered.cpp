#include "bulletins/mastered.h"

#include <cstddef>
#include <cstdint>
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
    std::string_view colour;  // the skill's own colour below mastery
    std::string_view letter;
  };
  const Skill skills[] = {{record.knightSkill(), "`0", "D "},
                          {record.mysticSkill(), "`$", "M "},
                          {record.thiefSkill(), "`@", "T "}};
  // Six characters: two for each skill.
  char letters[6];
  bool anyMastered = false;
  for (std::size_t i = 0; i < std::size(skills); ++i) {
    const Skill& skill = skills[i];
    if (skill.points >= kMasteredFrom) {
      *text += "`%";
      skill.letter.copy(letters + 2 * i, 2);
      anyMastered = true;
    } else {
      if (skill.points >= kShownFrom) *text += skill.colour;
      letters[2 * i] = letters[2 * i + 1] = ' ';
    }
  }
  *text += anyMastered ? std::string_view(letters, sizeof letters) : "none  ";
  *text += "    ";
}

ColourText MasteredFlags(const PlayerRecord& record) {
  ColourText text;
  AppendMasteredFlags(record, &text);
  return text;
}

}  // namespace veldrank
