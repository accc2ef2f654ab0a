// The start of every ranking row: the player's display name, then a number
// (the experience) whose last character falls 35 characters after the start of
// the name. The full name counts, also where the display name was cut; a number
// too wide for the room left gets no blanks and pushes the row on.
#ifndef VELDRANK_BULLETINS_NAME_COLUMN_H_
#define VELDRANK_BULLETINS_NAME_COLUMN_H_

#include <cstddef>
#include <string_view>

#include "base/bounded_text.h"

namespace veldrank {

struct PlayerTable;

/// Appends display name i, the blanks, then `numberColour`, the number and "`%" (white).
void AppendNameAndNumber(const PlayerTable& table, std::size_t i, std::string_view number,
                         std::string_view numberColour, ColourText* row);

}  // namespace veldrank

#endif  // VELDRANK_BULLETINS_NAME_COLUMN_H_
