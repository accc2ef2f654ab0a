// The run driver's screens: banner, usage, and the messages for an invalid
// option, a missing configuration and a missing player file.
#ifndef VELDRANK_APP_SCREENS_H_
#define VELDRANK_APP_SCREENS_H_

#include <string_view>

namespace veldrank {

class Console;

void ShowBanner(Console& console);
/// The usage screen; `clearFirst` is false where lines above it stay in view.
void ShowUsage(Console& console, bool clearFirst);
/// The program's title alone, as `--version` shows it.
void ShowVersion(Console& console);
void ShowInvalidOption(Console& console, std::string_view argument);
void ShowNotConfigured(Console& console);
void ShowPlayerFileNotFound(Console& console, std::string_view playerPath,
                            std::string_view gameDirectory);

}  // namespace veldrank

#endif  // VELDRANK_APP_SCREENS_H_
