// Not written yet: called in its place in the run, it does nothing.
#include "bulletins/bulletins.h"

namespace veldrank {

void WriteIgmsInstalled(RunContext&) {}

}  // namespace veldrank
