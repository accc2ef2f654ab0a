// The mastered-skill letters of a player: colour codes for the skills of 20
// points or more, then six characters of D, M and T for those of 40 or more.
#ifndef VELDRANK_BULLETINS_MASTERED_H_
#define VELDRANK_BULLETINS_MASTERED_H_

#include "base/bounded_text.h"

namespace veldrank {

struct PlayerRecord;

/// The colour codes, the six-character letter text and four blanks.
ColourText MasteredFlags(const PlayerRecord& record);

/// MasteredFlags appended to `text`.
void AppendMasteredFlags(const PlayerRecord& record, ColourText* text);

}  // namespace veldrank

#endif  // VELDRANK_BULLETINS_MASTERED_H_
