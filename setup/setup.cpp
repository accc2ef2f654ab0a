// The setup main menu: first-run defaults, one pass per action (adjust, draw,
// ask, act) until E or Q, and the closing screen. Setup edits only the table in
// memory; the run driver saves it when setupChanged is set.
#include "setup/setup.h"

#include <chrono>

#include "base/version.h"
#include "context/config_table.h"
#include "context/setup_context.h"
#include "gamedata/lock.h"
#include "platform/console.h"
#include "render/console_writer.h"
#include "render/format.h"
#include "setup/bulletin_lists.h"
#include "setup/prompts.h"
#include "setup/startup_batch.h"

namespace veldrank {

namespace {

constexpr std::string_view kNotUsed = "- NOT USED -";
constexpr std::string_view kRuleLine =
    "  `%=========================================================== ";

ColourText ReleaseDateLine() {
  return ColourText("  `!Officially released on:  `$") + kReleaseDate;
}

ColourText CompileDateLine() {
  return ColourText("  `$") + kProgramTitle + ":   `!Compile date:  `%" + kCompileDate;
}

void ApplyFirstRunDefaults(ConfigTable& config) {
  for (ConfigSlot& slot : config.slots) {
    slot.enabled = false;
    slot.path = kNotUsed;
  }
  config[kHtmlSlot].path = "FALSE";
  config[kGameDirectorySlot].path = "C:\\INTERNET\\LORD\\";
}

// The adjustments made before each drawing of the menu.
void AdjustBeforeDrawing(SetupContext& run) {
  ConfigTable& config = run.config;
  ConfigPath& software = config[kBbsSoftwareSlot].path;
  if (software == kNotUsed) run.setupChanged = true;
  if (software.empty() && config[kPauseCodesSlot].enabled) run.setupChanged = true;
  if (software.empty()) software = " - NOT USED - ";
  if (config[kHtmlSlot].path.empty()) config[kHtmlSlot].path = "NOT CONFIGURED YET";
}

void DrawMenu(SetupContext& run) {
  Console& console = run.console;
  ConfigTable& config = run.config;
  BlankLines(console, 1);
  WriteColourLine(console, ColourText("  `$") + kProgramTitle + ":  `%Setup Utility");
  BlankLines(console, 1);
  WriteColourLine(console, ReleaseDateLine());
  WriteColourLine(console, CompileDateLine());
  BlankLines(console, 1);
  WriteColourLine(console,
                  "  `%Certified for use ONLY with `@DOS LORD `#and `0LORD/32 for Windows. ");
  WriteColourLine(console, kRuleLine);
  BlankLines(console, 1);
  ConfigPath& gameDirectory = config[kGameDirectorySlot].path;
  gameDirectory = UpperCase(gameDirectory);
  WriteColourLine(console,
                  ColourText("    `@(`%L`@) `$Specify LORD Directory:  `0") + gameDirectory);
  WriteColourLine(console,
                  ColourText("    `$    VeldRank `%Directory:      `0") + run.homeDirectory);
  WriteColour(console, "    `@(`%P`@) `$Use BBS Pause codes`%?   `!: ");
  WriteColourLine(console, ColourText("`@") + config[kBbsSoftwareSlot].path);
  WriteColourLine(console, ColourText("    `@(`%H`@) `$Create HTML Bulletins`%? `!:  `0") +
                               config[kHtmlSlot].path);
  WriteColourLine(console, "    `#------------------------------------------------------ ");
  WriteColourLine(console, "    `@(`%1`@) `$Configure Bulletins List #1");
  WriteColourLine(console, "    `@(`%2`@) `$Configure Bulletins List #2 `%(.RHP Files) ");
  WriteColourLine(console, "    `@(`%I`@) `$Install to `@LORD's `!Start-up `$batch file ");
  WriteColourLine(console, "    `@(`%U`@) `$Un-Install from `@LORD's `!Start-up `$file ");
  BlankLines(console, 1);
  WriteColourLine(console, "    `@(`%E`@) `%Exit `$VeldRank Setup ");
}

void AskHtml(SetupContext& run) {
  Console& console = run.console;
  ConfigSlot& html = run.config[kHtmlSlot];
  BlankLines(console, 2);
  WriteColourLine(console,
                  "  `!By default, `$VELDRANK.EXE `!will `@NOT `!create `#HTML Bulletins. ");
  WriteColourLine(console,
                  "  `!Pressing the `$ENTER `%or `$N `!keys is processed as a `@NO `!response. ");
  WriteColourLine(console,
                  "  `!Pressing `$C `!creates them in `%colour`!, as your callers see the "
                  "bulletins. ");
  BlankLines(console, 1);
  WriteColour(console,
              "  `!Do you want `$VELDRANK `!to create `#HTML Bulletins`%? `0(y/N) `%: `$ ");
  const char key = UpperCase(std::string(1, static_cast<char>(ReadSetupKey(run))))[0];
  if (key == 'Y') {
    WriteColourLine(console, "`$YES");
    BlankLines(console, 1);
    WriteColourLine(console, "  `%As requested, `$Veldrank `%will create `#HTML Bulletin Files.");
    html.enabled = true;
    html.path = "HTML TRUE";
  } else if (key == 'C') {
    WriteColourLine(console, "`$COLOUR");
    BlankLines(console, 1);
    WriteColourLine(
        console, "  `%As requested, `$Veldrank `%will create `#HTML Bulletin Files `%in colour.");
    html.enabled = true;
    html.path = kColourPagesText;
  } else {
    WriteColourLine(console, "`$NO ");
    BlankLines(console, 1);
    WriteColourLine(console,
                    "  `%As requested, `$Veldrank `%will `@NOT `%create `#HTML Bulletin Files.");
    html.enabled = false;
    html.path = "HTML FALSE";
  }
  run.setupChanged = true;
  WriteColourLine(console, "  `!Displaying updated `0Setup Menu `!screen in `$3 `!seconds.");
  ShowAndWait(run, std::chrono::milliseconds(3000));
}

// The game directory for the batch file: asked for once, unless L has set it.
void EnsureGameDirectory(SetupContext& run) {
  if (run.gameDirectory.empty()) GameDirectoryPrompt(run, run.config[kGameDirectorySlot].path);
}

// The closing screen's lines on the start-up batch file: each of its runs
// brings the bulletins up to date, unless this session's last edit of it
// showed otherwise (on Windows, which runs any batch file itself, it always does).
void WriteStartupFileLines(SetupContext& run) {
  Console& console = run.console;
  constexpr std::string_view kWhereToCallIt =
      "  `$\"On today's boards\" `!in the README (man veldrank) for where to call it.";
  switch (run.hostRunsDosBatchFiles ? StartupFileEdit::kNone : run.lastStartupFileEdit) {
    case StartupFileEdit::kAppendedToDosBatchFile:
      WriteColourLine(console,
                      "  `!A batch file run inside a DOS emulator cannot start this program: see");
      WriteColourLine(console, kWhereToCallIt);
      break;
    case StartupFileEdit::kLeftAfterExec:
      WriteColourLine(console,
                      "  `!Your start-up script ends in `$exec `!and was left as it was: see");
      WriteColourLine(console, kWhereToCallIt);
      break;
    case StartupFileEdit::kRemoved:
      WriteColourLine(console,
                      "  `!Un-installed: the start-up batch file no longer runs `$VeldRank`!. See");
      WriteColourLine(console, kWhereToCallIt);
      break;
    case StartupFileEdit::kNone:
    case StartupFileEdit::kAppended:
      WriteColourLine(console,
                      "  `!Each run of the game's start-up batch file brings your bulletins");
      WriteColourLine(console, "  `!up to date: `%ANSI`!, plain text and, if chosen, `%HTML`!.");
      break;
  }
}

void ShowClosingScreen(SetupContext& run) {
  Console& console = run.console;
  console.ClearScreen();
  BlankLines(console, 2);
  WriteColourLine(console, "  `!The `$VeldRank Setup `!process is completed now.");
  WriteColourLine(console, kRuleLine);
  BlankLines(console, 1);
  WriteColourLine(console, ReleaseDateLine());
  WriteColourLine(console, CompileDateLine());
  BlankLines(console, 1);
  WriteColourLine(console,
                  "  `!Your settings are kept in `$VELDRANK.CFG `!in the `$VeldRank `!directory.");
  WriteColourLine(console, "  `!Run `$VELDRANK SETUP `!again at any time to change them.");
  BlankLines(console, 1);
  WriteStartupFileLines(run);
  BlankLines(console, 1);
  WriteColourLine(console, "  `!Thank you for running `$VeldRank`!.");
  WriteColourLine(console, "  `!Good gaming to you and your callers`%!");
  BlankLines(console, 1);
  console.RestoreColours();
}

}  // namespace

void RunSetup(SetupContext& run) {
  if (!FileReadable(run.fs, run.configPath)) {
    ApplyFirstRunDefaults(run.config);
    run.setupChanged = true;
  }
  for (;;) {
    run.console.ClearScreen();
    AdjustBeforeDrawing(run);
    DrawMenu(run);
    const char key = ChoicePrompt(run, 'E', "12iuelphq");
    switch (key) {
      case '1':
        RunBuiltInBulletinList(run);
        break;
      case '2':
        RunScriptBulletinList(run);
        break;
      case 'L': {
        const Text255 current = run.gameDirectory.empty()
                                    ? Text255(run.config[kGameDirectorySlot].path)
                                    : run.gameDirectory;
        run.config[kGameDirectorySlot].path = GameDirectoryPrompt(run, current);
        break;
      }
      case 'P':
        ChooseBbsSoftware(run);
        break;
      case 'H':
        AskHtml(run);
        break;
      case 'I':
        EnsureGameDirectory(run);
        InstallStartupLine(run);
        break;
      case 'U':
        EnsureGameDirectory(run);
        RemoveStartupLine(run);
        break;
      default:  // E or Q
        ShowClosingScreen(run);
        return;
    }
  }
}

}  // namespace veldrank
