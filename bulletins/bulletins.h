// The eleven built-in bulletins, each written from the shared run state when
// the run driver finds its slot's flag set.
#ifndef VELDRANK_BULLETINS_BULLETINS_H_
#define VELDRANK_BULLETINS_BULLETINS_H_

namespace veldrank {

struct BatchContext;

void WritePlayerRankings(BatchContext& run);
void WriteRomanticWarriors(BatchContext& run);
void WriteDeathKnightRankings(BatchContext& run);
void WriteMysticalRankings(BatchContext& run);
void WriteThievingRankings(BatchContext& run);
void WriteDragonSlayers(BatchContext& run);
void WriteMarriageListing(BatchContext& run);
void WriteSuperWarriors(BatchContext& run);
void WriteMoneyGrabbers(BatchContext& run);
void WriteWhereAreThey(BatchContext& run);
void WriteIgmsInstalled(BatchContext& run);

}  // namespace veldrank

#endif  // VELDRANK_BULLETINS_BULLETINS_H_
