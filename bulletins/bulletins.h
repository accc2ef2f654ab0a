// The eleven built-in bulletins, each written from the shared run state when
// the run driver finds its slot's flag set.
#ifndef VELDRANK_BULLETINS_BULLETINS_H_
#define VELDRANK_BULLETINS_BULLETINS_H_

namespace veldrank {

struct RunContext;

void WritePlayerRankings(RunContext& run);
void WriteRomanticWarriors(RunContext& run);
void WriteDeathKnightRankings(RunContext& run);
void WriteMysticalRankings(RunContext& run);
void WriteThievingRankings(RunContext& run);
void WriteDragonSlayers(RunContext& run);
void WriteMarriageListing(RunContext& run);
void WriteSuperWarriors(RunContext& run);
void WriteMoneyGrabbers(RunContext& run);
void WriteWhereAreThey(RunContext& run);
void WriteIgmsInstalled(RunContext& run);

}  // namespace veldrank

#endif  // VELDRANK_BULLETINS_BULLETINS_H_
