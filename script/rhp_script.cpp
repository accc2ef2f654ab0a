// Script bulletins are not written yet: a script slot's call does nothing.
#include "script/rhp_script.h"

namespace veldrank {

void ReadRhpScript(RunContext&, int) {}

}  // namespace veldrank
