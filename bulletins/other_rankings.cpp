// Not written yet: called in its place in the run, it does nothing.
#include "bulletins/bulletins.h"

namespace veldrank {

void WriteRomanticWarriors(RunContext&) {}
void WriteDragonSlayers(RunContext&) {}
void WriteSuperWarriors(RunContext&) {}
void WriteMoneyGrabbers(RunContext&) {}

}  // namespace veldrank
