// The bulletin of one accepted script: every player, highest sort value first,
// one row of the script's columns each, in the common bulletin frame. The order
// it makes, and the gold it clears, stay in the shared table for what follows.
#ifndef VELDRANK_SCRIPT_SCRIPT_BULLETIN_H_
#define VELDRANK_SCRIPT_SCRIPT_BULLETIN_H_

namespace veldrank {

struct RhpScriptSettings;
struct BatchContext;

/// Writes base.ANS and base.ASC (base: the slot's text after its first
/// semicolon) and, when HTML pages are on, base.htm titled with the list name.
/// `settings` must be accepted. Throws RunStop when a lock, bulletin file
/// or page operation fails.
void WriteScriptBulletin(BatchContext& run, const RhpScriptSettings& settings);

}  // namespace veldrank

#endif  // VELDRANK_SCRIPT_SCRIPT_BULLETIN_H_
