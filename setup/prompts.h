// The prompts of the setup screens and the BBS software chooser. Keys are read
// without echo; a prompt writes only what it accepts, and ignores or replaces
// every other key. Each read and wait first shows everything written so far.
#ifndef VELDRANK_SETUP_PROMPTS_H_
#define VELDRANK_SETUP_PROMPTS_H_

#include <chrono>
#include <cstdint>
#include <string_view>

#include "base/bounded_text.h"

namespace veldrank {

class Console;
struct SetupContext;

/// Shows what was written, then waits for one key: a byte, or 0 and then (at the
/// next call) the scan code of an extended key. Throws RunStop when the
/// input has ended.
std::uint8_t ReadSetupKey(SetupContext& run);

/// Shows what was written, then reads one line (at most 255 characters).
/// Throws RunStop when the input has ended.
Text255 ReadSetupLine(SetupContext& run);

/// Shows what was written, then waits for the given time on the run's clock.
void ShowAndWait(SetupContext& run, std::chrono::milliseconds wait);

/// "Your choice [D]>>>---> ", then keys until one of `allowedKeys` (any letter
/// case) comes; Enter and the space bar give the default key, an extended key
/// its scan code's character. Returns that key upper-cased, after writing it.
char ChoicePrompt(SetupContext& run, char defaultKey, std::string_view allowedKeys);

/// "Your choice [D]>>>---> ", then a menu number from 1 to the number in
/// `largest` (one or two digits) or the default key. Returns the default key
/// upper-cased, or the number's digits; a line end has then been written.
Text255 NumberPrompt(SetupContext& run, std::string_view largest, char defaultKey);

/// Asks for the game's directory until the answer holds LORD.EXE, or is empty,
/// which accepts `current` upper-cased. Returns the accepted directory; it is
/// also stored as the run's game directory and marks the configuration changed.
Text255 GameDirectoryPrompt(SetupContext& run, std::string_view current);

/// "<MoRE>" in white; returns after one key (an extended key's second code).
void MorePause(SetupContext& run);

/// "(key)label": the key in light magenta, the rest in white, which stays in
/// force; ends the line when `endLine` is set.
void OptionLine(Console& console, std::string_view key, std::string_view label, bool endLine);

/// Asks which BBS software's pause codes the bulletins carry, or none, and sets
/// kPauseCodesSlot's flag and kBbsSoftwareSlot's name; marks the configuration changed.
void ChooseBbsSoftware(SetupContext& run);

}  // namespace veldrank

#endif  // VELDRANK_SETUP_PROMPTS_H_
