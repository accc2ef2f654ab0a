// Bulletins not written yet: each is called in its place in the run and does nothing.
#include "bulletins/bulletins.h"

namespace veldrank {

void WritePlayerRankings(RunContext&) {}
void WriteRomanticWarriors(RunContext&) {}
void WriteDeathKnightRankings(RunContext&) {}
void WriteMysticalRankings(RunContext&) {}
void WriteThievingRankings(RunContext&) {}
void WriteDragonSlayers(RunContext&) {}
void WriteMarriageListing(RunContext&) {}
void WriteSuperWarriors(RunContext&) {}
void WriteMoneyGrabbers(RunContext&) {}
void WriteWhereAreThey(RunContext&) {}
void WriteIgmsInstalled(RunContext&) {}

}  // namespace veldrank
