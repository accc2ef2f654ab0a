// Setup is not written yet: it ends at once without changing anything.
#include "setup/setup.h"

namespace veldrank {

void RunSetup(RunContext&) {}

}  // namespace veldrank
