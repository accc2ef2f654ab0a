#include "app/run.h"

#include <string>

#include "app/configuration.h"
#include "app/run_context.h"
#include "app/screens.h"
#include "app/version.h"
#include "bulletins/bulletins.h"
#include "gamedata/lock.h"
#include "gamedata/player_table.h"
#include "gamedata/spouse.h"
#include "platform/console.h"
#include "platform/errors.h"
#include "platform/process.h"
#include "render/console_writer.h"
#include "render/format.h"
#include "script/rhp_script.h"
#include "setup/setup.h"

namespace veldrank {
namespace {

// The rankings in the order they are written: each reorders the shared table
// and leaves that order to the next, so this order is part of the output.
struct RankingStep {
  int slot;
  void (*write)(RunContext&);
};
constexpr RankingStep kRankings[] = {
    {0, WritePlayerRankings},   {1, WriteRomanticWarriors}, {2, WriteDeathKnightRankings},
    {3, WriteMysticalRankings}, {4, WriteThievingRankings}, {5, WriteDragonSlayers},
    {7, WriteSuperWarriors},    {8, WriteMoneyGrabbers},
};
constexpr int kMarriageSlot = 6;
constexpr int kWhereSlot = 10;
constexpr int kIgmsSlot = 11;

void StartRun(RunContext& run, const std::string& argv0) {
  run.setupChanged = false;
  run.homeDirectory = ProgramDirectory(argv0);
  run.programName = ProgramFileName(argv0);
  run.configPath = run.homeDirectory + "VELDRANK.CFG";
  run.htmlEnabled = false;
  if (FileReadable(run.fs, run.configPath)) {
    ReadConfiguration(run.fs, run.clock, run.configPath, &run.config);
    run.htmlEnabled = run.config[kHtmlSlot].enabled;
  }
}

int RunMode(RunContext& run, const std::string& argv0, const std::vector<std::string>& args) {
  StartRun(run, argv0);
  const Text255 argument = UpperCase(args.empty() ? std::string_view() : args.front());
  if (argument == "-?" || argument == "HELP") {
    ShowUsage(run.console, true);
    return 0;
  }
  if (argument == "SETUP") {
    try {
      RunSetup(run);
    } catch (const RuntimeError&) {
      // A stop while a prompt awaits its answer: the error gets a line of its own.
      run.console.EndLine();
      throw;
    }
    if (run.setupChanged) WriteConfiguration(run.fs, run.configPath, run.config);
    return 0;
  }
  if (!args.empty()) {
    ShowInvalidOption(run.console, argument);
    return 0;
  }
  RunBatch(run);
  return 0;
}

}  // namespace

void RunBatch(RunContext& run) {
  Console& console = run.console;
  console.ClearScreen();
  if (!FileReadable(run.fs, run.configPath)) {
    ShowNotConfigured(console);
    return;
  }
  run.gameDirectory = WithBackslash(run.config[kGameDirectorySlot].path);
  run.thirdPartyPath = run.gameDirectory + "3RDPARTY.DAT";
  run.playerPath = run.gameDirectory + "PLAYER.DAT";
  run.bardPath = run.gameDirectory + "MARBARD.DAT";
  run.marriagePath = run.gameDirectory + "MARRAGE.DAT";
  if (!FileReadable(run.fs, run.playerPath)) {
    ShowPlayerFileNotFound(console, run.playerPath, run.gameDirectory);
    return;
  }
  run.violetSpouse = ReadSpouseNumber(run.fs, run.clock, run.marriagePath);
  run.bardSpouse = ReadSpouseNumber(run.fs, run.clock, run.bardPath);

  WriteColourLine(console, ColourText("  `$") + kProgramTitle + ":  `!Officially released on:  `$" +
                               kReleaseDate);
  WriteColourLine(console, ColourText("  `!Compile date:  `$") + kCompileDate);

  if (run.config[kIgmsSlot].enabled) WriteIgmsInstalled(run);

  WriteColourLine(console, "  `!Reading in `@LORD `!players `%...");
  const PlayerFileRead read = ReadPlayerFile(run.fs, run.clock, run.playerPath, &run.players);
  if (read.recordsPassedOver > 0) {
    WriteColourLine(console, "  `@Only the first " + std::to_string(kPlayerTableSize) +
                                 " player records were read; `%" +
                                 std::to_string(read.recordsPassedOver) +
                                 " `@more were passed over.");
  }

  // The game's stored record numbers index the table only in file order.
  if (run.config[kMarriageSlot].enabled) WriteMarriageListing(run);
  if (run.config[kWhereSlot].enabled) WriteWhereAreThey(run);

  OrderPlayerTable(run.players);
  BuildDisplayNames(run.players);

  for (const RankingStep& ranking : kRankings) {
    if (run.config[ranking.slot].enabled) ranking.write(run);
  }

  BlankLines(console, 1);
  WriteColourLine(console, "  `!Processing `$VeldRank `!RHP Script files `%...");
  for (int slot = kFirstScriptSlot; slot <= kLastScriptSlot; ++slot) {
    if (!run.config[slot].enabled) continue;
    if (FileReadable(run.fs, run.homeDirectory + BeforeSemicolon(run.config[slot].path))) {
      ReadRhpScript(run, slot);
    }
  }

  console.RestoreColours();
  if (run.htmlEnabled) {
    BlankLines(console, 1);
    WriteColourLine(console, "  `0VELDRANK `!has created/updated your `%HTML Bulletin Files. ");
  }
}

int RunProgram(RunContext& run, const std::string& argv0, const std::vector<std::string>& args) {
  try {
    return RunMode(run, argv0, args);
  } catch (const RuntimeError& error) {
    // The line names a path, which may hold backticks: it is written as it stands.
    run.console.Write(error.line());
    run.console.EndLine();
    run.console.RestoreColours();
    return error.code();
  }
}

}  // namespace veldrank
