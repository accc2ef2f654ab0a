// The bulletin lists: each list is a row of data (its heading, rows, slots and
// texts) around one screen. A slot in use holds the base path of its files, or
// for a script the script's name, ";" and that path, all upper-cased.
#include "setup/bulletin_lists.h"

#include <chrono>
#include <cstddef>
#include <iterator>
#include <optional>
#include <span>
#include <string_view>

#include "context/config_table.h"
#include "context/setup_context.h"
#include "gamedata/lock.h"
#include "platform/console.h"
#include "platform/dos_path.h"
#include "render/console_writer.h"
#include "render/format.h"
#include "setup/prompts.h"

namespace veldrank {

namespace {

struct ListRow {
  std::string_view label;
  int spaces;  // after the label, to 27 visible columns
  int slot;
};

struct BulletinList {
  std::string_view heading[4];
  std::span<const ListRow> rows;
  std::string_view pathLead;  // between the Yes/No and the slot's path
  std::string_view largest;   // the largest row number
  std::string_view notUsed;   // the path of a slot switched off
  // Asks for the files of a row being switched on: the slot's new path, or empty.
  Text255 (*askFiles)(SetupContext& run);
};

void ShowInvalidDirectory(SetupContext& run) {
  WriteColourLine(run.console, "  `@ERROR:  `%That is an invalid directory!");
  MorePause(run);
}

constexpr std::size_t kTooLong = ConfigPath::kMaxLength + 1;

// Whether a slot text of `length` characters fits its slot; when it does not,
// the refusal is shown: a path cut to fit would name another file.
bool FitsSlot(SetupContext& run, std::size_t length) {
  if (length <= ConfigPath::kMaxLength) return true;
  WriteColourLine(run.console, "  `@ERROR:  `%That name makes a path longer than 100 characters!");
  MorePause(run);
  return false;
}

// The base path of the typed name in the program's directory, extension cut;
// nothing when it would be too long to hold whole.
std::optional<Text255> BasePathOf(SetupContext& run, const Text255& typed) {
  if (run.homeDirectory.size() + typed.size() > Text255::kMaxLength) return std::nullopt;
  return WithoutExtension(run.homeDirectory + typed);
}

// The base path of a bulletin's files in the program's directory, or empty.
Text255 AskBulletinFileName(SetupContext& run) {
  Console& console = run.console;
  WriteColourLine(console, ColourText("  `!Your VeldRank Directory:  `0") + run.homeDirectory);
  BlankLines(console, 1);
  WriteColourLine(console,
                  "  `!Enter the `%Filename `!of the `%Bulletin `!you are setting up below.");
  WriteColourLine(console, "  `!Do NOT type any extensions. `%Example filename: `@ROMANTIC ");
  BlankLines(console, 1);
  const std::optional<Text255> path = BasePathOf(run, ReadSetupLine(run));
  if (!FitsSlot(run, path ? path->size() : kTooLong)) return Text255();
  if (CanCreateFile(run.fs, *path)) return *path;
  ShowInvalidDirectory(run);
  return Text255();
}

// The script's name, ";" and the base path of its bulletin's files, or empty.
Text255 AskScriptFiles(SetupContext& run) {
  Console& console = run.console;
  WriteColourLine(console, ColourText("  `!Your VeldRank Directory:  `0") + run.homeDirectory);
  BlankLines(console, 1);
  WriteColourLine(console,
                  "  `0Enter `!Name `0of the RHP Script below `%(no path, with extension): ");
  WriteColourLine(console, "    `%Do not enter path Info. `$Veldrank `%will handle it.");
  WriteColourLine(
      console,
      "    `%Example: Type `#STRENGTH.RHP `%to setup the `#STRENGTH.RHP `%script file. `@ ");
  const Text255 script = ReadSetupLine(run);
  if (script.empty()) return Text255();
  // The script is looked for in the program's directory; on this system a slash
  // separates directories as a backslash does.
  if (script.view().find_first_of("\\/") != std::string_view::npos) {
    WriteColourLine(console, "  `#Sorry, no paths.");
    return Text255();
  }
  BlankLines(console, 1);
  WriteColourLine(console, "  `0Re-Enter the `#RHP Script Name `0below `%(no extensions): ");
  WriteColourLine(console,
                  "  `!Example: Type `#STRENGTH `!to finish setting up that Bulletin. `@ ");
  const std::optional<Text255> path = BasePathOf(run, ReadSetupLine(run));
  if (!FitsSlot(run, path ? script.size() + 1 + path->size() : kTooLong)) return Text255();
  if (CanCreateFile(run.fs, *path)) return script + ";" + path->view();
  ShowInvalidDirectory(run);
  return Text255();
}

constexpr ListRow kBuiltInRows[] = {
    {"`@(`!1`@)  `0PLAYER RANKINGS`%", 7, kPlayerRankingsSlot},
    {"`@(`!2`@)  `0ROMANTIC WARRIORS`%", 5, kRomanticWarriorsSlot},
    {"`@(`!3`@)  `0DEATH KNIGHT RANKINGS`%", 1, kDeathKnightRankingsSlot},
    {"`@(`!4`@)  `0MYSTICAL RANKINGS`%", 5, kMysticalRankingsSlot},
    {"`@(`!5`@)  `0THIEVING RANKINGS`%", 5, kThievingRankingsSlot},
    {"`@(`!6`@)  `0THE DRAGON SLAYERS`%", 4, kDragonSlayersSlot},
    {"`@(`!7`@)  `0MARRIAGE LISTING`%", 6, kMarriageListingSlot},
    {"`@(`!8`@)  `0SUPER WARRIORS`%", 8, kSuperWarriorsSlot},
    {"`@(`!9`@)  `0MONEY GRABBERS`%", 8, kMoneyGrabbersSlot},
    // Rows 10 and 11 are slots 10 and 11: slot 9, the game directory and the
    // pause codes, is not a bulletin.
    {"`@(`!10`@) `0WHERE ARE THEY?`%", 7, kWhereAreTheySlot},
    {"`@(`!11`@) `0IGMS INSTALLED`%", 8, kIgmsInstalledSlot},
};

const BulletinList kBuiltInList = {
    {
        "  `$VeldRank:  `!Bulletins Setup Module #1",
        "  `!Bulletins List #1",
        "`0-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-",
        "`#    Bulletin Name          Used?    Path and Name to ANSI/ASCII files",
    },
    kBuiltInRows,
    "`!      ",
    "11",
    "- NOT USED -",
    AskBulletinFileName,
};

constexpr ListRow kScriptRows[] = {
    {"`@(`!1`@) `%RHP 1", 18, kFirstScriptSlot},
    {"`@(`!2`@) `%RHP 2", 18, kFirstScriptSlot + 1},
    {"`@(`!3`@) `%RHP 3", 18, kFirstScriptSlot + 2},
    {"`@(`!4`@) `%RHP 4", 18, kFirstScriptSlot + 3},
    {"`@(`!5`@) `%RHP 5", 18, kFirstScriptSlot + 4},
    {"`@(`!6`@) `%RHP 6", 18, kFirstScriptSlot + 5},
    {"`@(`!7`@) `%RHP 7", 18, kFirstScriptSlot + 6},
};
static_assert(static_cast<int>(std::size(kScriptRows)) == kLastScriptSlot - kFirstScriptSlot + 1);

const BulletinList kScriptList = {
    {
        "  `$VeldRank:  `!Bulletins Setup Module #2",
        "  `!Bulletins List #2",
        "`#-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-",
        "  `0  Bulletin Name          Used?   RHP File, and Path/Name to ANS/ASC files",
    },
    kScriptRows,
    "`!     ",
    "7",
    "- Not Used -",
    AskScriptFiles,
};

void RunList(SetupContext& run, const BulletinList& list) {
  Console& console = run.console;
  for (;;) {
    console.ClearScreen();
    BlankLines(console, 1);
    for (std::string_view line : list.heading) WriteColourLine(console, line);
    for (const ListRow& row : list.rows) {
      const ConfigSlot& slot = run.config[row.slot];
      WriteColour(console, ColourText(row.label) + Spaces(row.spaces) + YesNoText(slot.enabled));
      WriteColourLine(console, ColourText(list.pathLead) + slot.path);
    }
    WriteColourLine(console, "`@(`$Q`@) `%- `$EXIT AND SAVE");
    BlankLines(console, 1);
    WriteColourLine(console, "  `0Type menu code wanted, and then press the ENTER key.");

    const Text255 answer = NumberPrompt(run, list.largest, 'Q');
    if (answer == "Q") {
      run.setupChanged = true;
      BlankLines(console, 1);
      WriteColourLine(console, "  `!Returning to Main Menu in 2 seconds.");
      ShowAndWait(run, std::chrono::milliseconds(2000));
      return;
    }
    BlankLines(console, 1);
    std::size_t number = 0;
    for (char digit : answer.view()) number = number * 10 + static_cast<std::size_t>(digit - '0');
    if (number == 0 || number > list.rows.size()) continue;
    ConfigSlot& slot = run.config[list.rows[number - 1].slot];
    if (slot.enabled) {
      slot.enabled = false;
      slot.path = list.notUsed;
      continue;
    }
    const Text255 files = list.askFiles(run);
    if (files.empty()) continue;
    slot.enabled = true;
    slot.path = UpperCase(files);
  }
}

}  // namespace

void RunBuiltInBulletinList(SetupContext& run) { RunList(run, kBuiltInList); }

void RunScriptBulletinList(SetupContext& run) { RunList(run, kScriptList); }

}  // namespace veldrank
