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

class NumberDigits;
struct PlayerTable;

/// RenderPlain of record i's name, made the first time it is asked for and kept
/// in table.plainNames beside the record, where it goes with it; made again
/// when the record's name is no longer the one it was made from.
const GameName& PlainNameOf(PlayerTable& table, std::size_t i);

/// Appends display name i, the blanks, then `numberColour`, the number and "`%" (white).
void AppendNameAndNumber(PlayerTable& table, std::size_t i, const NumberDigits& number,
                         std::string_view numberColour, ColourText* row);

}  // namespace veldrank

#endif  // VELDRANK_BULLETINS_NAME_COLUMN_H_
