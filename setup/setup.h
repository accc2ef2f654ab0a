// SETUP mode: the interactive configuration program. It edits the run's
// configuration table in memory and sets setupChanged when it changed anything.
#ifndef VELDRANK_SETUP_SETUP_H_
#define VELDRANK_SETUP_SETUP_H_

namespace veldrank {

struct RunContext;

/// Runs setup until the sysop leaves it.
void RunSetup(RunContext& run);

}  // namespace veldrank

#endif  // VELDRANK_SETUP_SETUP_H_
