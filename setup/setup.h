// SETUP mode: the interactive configuration program. It edits the run's
// configuration table in memory and sets setupChanged when it changed anything;
// it never writes the configuration file itself.
#ifndef VELDRANK_SETUP_SETUP_H_
#define VELDRANK_SETUP_SETUP_H_

namespace veldrank {

struct SetupContext;

/// Runs the main menu until the sysop leaves it with E or Q. Without a
/// configuration file it starts from the first-run defaults and marks the
/// configuration changed. Throws RunStop when the keyboard input ends or a
/// file operation on the start-up batch file fails.
void RunSetup(SetupContext& run);

}  // namespace veldrank

#endif  // VELDRANK_SETUP_SETUP_H_
