// RHP script bulletins: a script file in the program's directory describes one
// more bulletin for a configuration slot from 12 to 18.
#ifndef VELDRANK_SCRIPT_RHP_SCRIPT_H_
#define VELDRANK_SCRIPT_RHP_SCRIPT_H_

namespace veldrank {

struct BatchContext;

/// Reads the script of the slot under its lock and, when it is accepted, writes
/// its bulletin; a rejected or unreadable script writes nothing and reports
/// nothing. Throws RunStop when a lock operation or the bulletin fails.
void RunRhpScript(BatchContext& run, int slot);

}  // namespace veldrank

#endif  // VELDRANK_SCRIPT_RHP_SCRIPT_H_
