#include "app/screens.h"

#include <string>

#include "base/bounded_text.h"
#include "base/version.h"
#include "platform/console.h"
#include "render/console_writer.h"

namespace veldrank {

void ShowBanner(Console& console) {
  BlankLines(console, 1);
  WriteColourLine(console, ColourText("  `$") + kProgramTitle + ":  `!Officially released on:  `$" +
                               kReleaseDate);
  BlankLines(console, 1);
  WriteColourLine(console,
                  ColourText("  ") + kShortVersion + ": `0Compile Date is:  `$" + kCompileDate);
  BlankLines(console, 1);
  WriteColourLine(console,
                  "  `!A statistics bulletin generator for the `@Legend of the Red Dragon`!.");
  WriteColourLine(console,
                  "  `!It writes ANSI, plain text and HTML bulletins from the game's own files.");
  WriteColourLine(console, "  `%" + std::string(59, '=') + " ");
  BlankLines(console, 1);
}

void ShowUsage(Console& console, bool clearFirst) {
  if (clearFirst) console.ClearScreen();
  ShowBanner(console);
  WriteColourLine(console, "  `!Parameters:");
  WriteColourLine(console, "     `$VELDRANK         `%- `!Runs VeldRank in normal mode");
  WriteColourLine(console, "     `$VeldRank SETUP   `%- `!Runs VeldRank in Setup/Config mode");
  WriteColourLine(console, "     `$VELDRANK -?      `%- `!This options info screen!");
  BlankLines(console, 1);
  WriteColourLine(console, "  `!See the documentation file `$VELDRANK.TXT `!for further ");
  WriteColourLine(console, "  `!instructions on how to run this program`%.");
  console.RestoreColours();
}

void ShowVersion(Console& console) { WriteColourLine(console, ColourText(kProgramTitle)); }

void ShowInvalidOption(Console& console, std::string_view argument) {
  BlankLines(console, 1);
  WriteColourLine(console, ColourText("  `%Invalid option: ") + argument);
  ShowUsage(console, false);
}

void ShowNotConfigured(Console& console) {
  BlankLines(console, 1);
  WriteColourLine(console, "  `%VeldRank needs to be Configured/installed!");
  WriteColourLine(console, "  `%Enter VeldRank SETUP to do so.");
  ShowUsage(console, false);
}

void ShowPlayerFileNotFound(Console& console, std::string_view playerPath,
                            std::string_view gameDirectory) {
  BlankLines(console, 1);
  ShowBanner(console);
  WriteColourLine(console, "  `#ERROR:  `0The `@LORD `0player file was not found.");
  WriteColourLine(console, ColourText("    `!File searched for:   `$") + playerPath);
  WriteColourLine(console, ColourText("    `@LORD's `!Directory:    `0") + gameDirectory);
  BlankLines(console, 1);
  WriteColourLine(console,
                  "  `0Please run `$VELDRANK SETUP`0, and `!Configure `0your `@LORD `0directory.");
  BlankLines(console, 1);
  WriteColourLine(console, "  `!If you have not created any characters in your `@LORD `!game ");
  WriteColourLine(console, "  `!yet, you will need to do that before you can use `$VeldRank. ");
  console.RestoreColours();
}

}  // namespace veldrank
