// The eleven built-in bulletins, each written from the batch run's state when
// the run driver finds its slot's flag set (context/config_table.h names each
// one's slot). They share one player table: what each needs of its order, the
// order it leaves and whether it changes gold are part of the output, since
// ties in every later bulletin fall in the order the ones before it left. Every
// writer throws RunStop when a lock, bulletin file or page operation fails.
#ifndef VELDRANK_BULLETINS_BULLETINS_H_
#define VELDRANK_BULLETINS_BULLETINS_H_

namespace veldrank {

struct BatchContext;

/// 3RDPARTY.DAT's modules. Does not use the players.
void WriteIgmsInstalled(BatchContext& run);

/// Needs the table in file order (the spouse numbers and marriedTo are
/// record numbers); leaves it as it is.
void WriteMarriageListing(BatchContext& run);
/// Each player's note file out.N. Needs the table in file order (N is
/// the record number); leaves it as it is.
void WriteWhereAreThey(BatchContext& run);

// The rankings need the table ordered by experience with the display names
// built; every one but PLAYER RANKINGS reorders it by its own key, highest
// first, ties keeping their order, and leaves it so.

/// Keeps the order it finds; changes no gold.
void WritePlayerRankings(BatchContext& run);
/// Orders by charm; changes no gold.
void WriteRomanticWarriors(BatchContext& run);
/// Orders by knightSkill; changes no gold.
void WriteDeathKnightRankings(BatchContext& run);
/// Orders by mysticSkill; changes no gold.
void WriteMysticalRankings(BatchContext& run);
/// Orders by thiefSkill; sets each listed player's negative gold or
/// bank to 0 in the table (CheckGoldTotal).
void WriteThievingRankings(BatchContext& run);
/// Orders by wins; changes no gold.
void WriteDragonSlayers(BatchContext& run);
/// Orders by defense + strength (a 16-bit sum that wraps); changes no gold.
void WriteSuperWarriors(BatchContext& run);
/// Orders by gold + bank (a 32-bit sum that wraps); changes no gold.
void WriteMoneyGrabbers(BatchContext& run);

}  // namespace veldrank

#endif  // VELDRANK_BULLETINS_BULLETINS_H_
