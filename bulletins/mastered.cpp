#include "bulletins/mastered.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "gamedata/player_record.h"

namespace veldrank {
namespace {

constexpr int kShownFrom = 20;
constexpr int kMasteredFrom = 40;

}  // namespace

ColourText MasteredFlags(const PlayerRecord& record) {
  struct Skill {
    std::int8_t points;
    std::string_view colour;  // the skill's own colour below mastery
    std::string_view letter;
  };
  const Skill skills[] = {{record.knightSkill(), "`0", "D "},
                          {record.mysticSkill(), "`$", "M "},
                          {record.thiefSkill(), "`@", "T "}};
  ColourText text;
  std::string letters;
  for (const Skill& skill : skills) {
    if (skill.points >= kMasteredFrom) {
      text += "`%";
      letters += skill.letter;
    } else {
      if (skill.points >= kShownFrom) text += skill.colour;
      letters += "  ";
    }
  }
  text += letters == "      " ? "none  " : letters;
  text += "    ";
  return text;
}

}  // namespace veldrank
