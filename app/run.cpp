#include "app/run.h"

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <string>
#include <string_view>

#include "app/configuration.h"
#include "app/screens.h"
#include "base/version.h"
#include "bulletins/bulletins.h"
#include "context/batch_context.h"
#include "context/config_table.h"
#include "context/setup_context.h"
#include "gamedata/lock.h"
#include "gamedata/player_table.h"
#include "gamedata/spouse.h"
#include "platform/console.h"
#include "platform/errors.h"
#include "platform/keyboard.h"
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
  std::string_view name;  // as the line of a bulletin passed over shows it
  void (*write)(BatchContext&);
};
constexpr RankingStep kRankings[] = {
    {kPlayerRankingsSlot, "\"PLAYER RANKINGS\"", WritePlayerRankings},
    {kRomanticWarriorsSlot, "\"ROMANTIC WARRIORS\"", WriteRomanticWarriors},
    {kDeathKnightRankingsSlot, "\"DEATH KNIGHT RANKINGS\"", WriteDeathKnightRankings},
    {kMysticalRankingsSlot, "\"MYSTICAL RANKINGS\"", WriteMysticalRankings},
    {kThievingRankingsSlot, "\"THIEVING RANKINGS\"", WriteThievingRankings},
    {kDragonSlayersSlot, "\"THE DRAGON SLAYERS\"", WriteDragonSlayers},
    {kSuperWarriorsSlot, "\"SUPER WARRIORS\"", WriteSuperWarriors},
    {kMoneyGrabbersSlot, "\"MONEY GRABBERS\"", WriteMoneyGrabbers},
};
constexpr std::string_view kConfigurationName = "VELDRANK.CFG";
// The first arguments, upper-cased, that show the usage screen: the program's
// own two and the ones a user of today's systems tries first.
constexpr std::string_view kHelpWords[] = {"-?", "HELP", "-H", "--HELP"};
constexpr std::string_view kVersionWord = "--VERSION";

// Whether the slot is on and its files are to be written: a path line of
// VELDRANK.CFG too long for the slot would be cut to another file's name, so
// that bulletin is passed over with a line saying so.
bool Writes(BatchContext& run, int slot, std::string_view name) {
  if (!run.config[slot].enabled) return false;
  if (!run.config[slot].PathCut()) return true;
  WriteColourLine(run.console, ColourText("    `@Not writing `$") + name +
                                   "`@: path longer than `%100 `@characters.");
  return false;
}

// The configuration as the run starts: read from VELDRANK.CFG when it is there.
struct StartState {
  std::string configPath;
  bool configured = false;
  ConfigTable config;
};

StartState ReadConfigurationAtStart(const ProgramEnvironment& program) {
  StartState start;
  start.configPath = program.homeDirectory + std::string(kConfigurationName);
  // Cut to a path text's length, the path would name a file in another folder:
  // the run stops before it reads or writes anything.
  if (start.configPath.size() > Text255::kMaxLength) {
    throw RunStop(ENAMETOOLONG, "forming the configuration path", start.configPath);
  }
  if (FileReadable(program.fs, start.configPath)) {
    ReadConfiguration(program.fs, program.clock, start.configPath, &start.config);
    start.configured = true;
  }
  return start;
}

void RunSetupMode(const ProgramEnvironment& program, StartState& start) {
  if (program.keyboard == nullptr) throw RunStop(EBADF, "reading the keyboard", "");
  SetupContext setup(program.fs, program.clock, program.console, *program.keyboard, start.config);
  setup.homeDirectory = program.homeDirectory;
  setup.configPath = start.configPath;
  setup.programName = program.programName;
  try {
    RunSetup(setup);
  } catch (const RunStop&) {
    // A stop while a prompt awaits its answer: the error gets a line of its own.
    program.console.EndLine();
    throw;
  }
  if (setup.setupChanged) {
    WriteConfiguration(program.fs, program.clock, start.configPath, start.config);
  }
}

int RunMode(const ProgramEnvironment& program, const std::vector<std::string>& args) {
  StartState start = ReadConfigurationAtStart(program);
  const Text255 argument = UpperCase(args.empty() ? std::string_view() : args.front());
  if (std::ranges::find(kHelpWords, argument.view()) != std::end(kHelpWords)) {
    ShowUsage(program.console, true);
    return 0;
  }
  if (argument == kVersionWord) {
    ShowVersion(program.console);
    return 0;
  }
  if (argument == "SETUP") {
    RunSetupMode(program, start);
    return 0;
  }
  if (!args.empty()) {
    ShowInvalidOption(program.console, argument);
    return 0;
  }
  BatchContext run(program.fs, program.clock, program.console, start.config);
  run.homeDirectory = program.homeDirectory;
  run.htmlEnabled = start.configured && start.config[kHtmlSlot].enabled;
  run.colourPages = run.htmlEnabled && UpperCase(start.config[kHtmlSlot].path) == kColourPagesText;
  RunBatch(run, start.configPath);
  return 0;
}

}  // namespace

void RunBatch(BatchContext& run, const std::string& configPath) {
  Console& console = run.console;
  console.ClearScreen();
  if (!FileReadable(run.fs, configPath)) {
    ShowNotConfigured(console);
    return;
  }
  run.UseGameDirectory(run.config[kGameDirectorySlot].path);
  if (!FileReadable(run.fs, run.playerPath)) {
    ShowPlayerFileNotFound(console, run.playerPath, run.gameDirectory);
    return;
  }
  run.violetSpouse = ReadSpouseNumber(run.fs, run.clock, run.marriagePath);
  run.bardSpouse = ReadSpouseNumber(run.fs, run.clock, run.bardPath);

  WriteColourLine(console, ColourText("  `$") + kProgramTitle + ":  `!Officially released on:  `$" +
                               kReleaseDate);
  WriteColourLine(console, ColourText("  `!Compile date:  `$") + kCompileDate);

  if (Writes(run, kIgmsInstalledSlot, "\"IGMS INSTALLED\"")) WriteIgmsInstalled(run);

  WriteColourLine(console, "  `!Reading in `@LORD `!players `%...");
  const PlayerFileRead read = ReadPlayerFile(run.fs, run.clock, run.playerPath, &run.players);
  if (read.recordsPassedOver > 0) {
    WriteColourLine(console, "  `@Only the first " + std::to_string(kPlayerTableSize) +
                                 " player records were read; `%" +
                                 std::to_string(read.recordsPassedOver) +
                                 " `@more were passed over.");
  }

  // The game's stored record numbers index the table only in file order.
  if (Writes(run, kMarriageListingSlot, "\"MARRIAGE LISTING\"")) WriteMarriageListing(run);
  if (Writes(run, kWhereAreTheySlot, "\"WHERE ARE THEY?\"")) WriteWhereAreThey(run);

  OrderPlayerTable(run.players);
  BuildDisplayNames(run.players);

  for (const RankingStep& ranking : kRankings) {
    if (Writes(run, ranking.slot, ranking.name)) ranking.write(run);
  }

  BlankLines(console, 1);
  WriteColourLine(console, "  `!Processing `$VeldRank `!RHP Script files `%...");
  for (int slot = kFirstScriptSlot; slot <= kLastScriptSlot; ++slot) {
    // Named as setup's list of scripts names the slot.
    if (!Writes(run, slot, "RHP " + std::to_string(slot - kFirstScriptSlot + 1))) continue;
    // A script path too long to hold whole would name another file: no script.
    const Text255 script = BeforeSemicolon(run.config[slot].path);
    if (run.homeDirectory.size() + script.size() > Text255::kMaxLength) continue;
    if (FileReadable(run.fs, run.homeDirectory + script)) RunRhpScript(run, slot);
  }

  console.RestoreColours();
  if (run.htmlEnabled) {
    BlankLines(console, 1);
    WriteColourLine(console, "  `0VELDRANK `!has created/updated your `%HTML Bulletin Files. ");
  }
}

int RunProgram(const ProgramEnvironment& program, const std::vector<std::string>& args) {
  try {
    return RunMode(program, args);
  } catch (const RunStop& error) {
    // The line names a path, which may hold backticks: it is written as it stands.
    program.console.Write(error.line());
    program.console.EndLine();
    program.console.RestoreColours();
    return error.code();
  }
}

}  // namespace veldrank
