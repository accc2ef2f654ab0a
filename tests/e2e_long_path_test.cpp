// A VELDRANK.CFG edited by hand with a path line longer than the 100
// characters of a path: cut, the path would name another file (in the folder
// above, where the cut falls in a folder's name). The bulletin or script slot is
// passed over with a line saying so, nothing is written for it, and every other
// bulletin comes out as it does without that slot.
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/e2e/harness.h"

namespace veldrank::e2e {
namespace {

using ::testing::ElementsAreArray;

std::string Script(const std::string& listName, const std::string& sortBy) {
  return "@;@@PROGRAM@ VELDRANK\r\n@;@@VERSION@ 2.30\r\n@LISTNAME@ " + listName +
         "\r\n@LISTCOLOR@ `$\r\n@SORTBY@ " + sortBy + "\r\n@COLUMNS@ NAME," + sortBy + "\r\n";
}

// A sandbox with the scripts' game, two scripts and two folders below
// bulletins/: one whose name makes a path too long for its slot, one whose
// name makes KNIGHTS's base path exactly 100 characters long.
struct LongPathBox {
  LongPathBox() {
    box.BuildGame(Fixture("scripts"));
    Sandbox::WriteFile(box.home() + "/STRONG.RHP", Script("Strongest", "STRENGTH"));
    Sandbox::WriteFile(box.home() + "/LEVELS.RHP", Script("Levels", "LEVEL"));
    Sandbox::MakeDirectory(deep);
    Sandbox::MakeDirectory(box.bulletins() + "/" + knightsFolder);
  }

  // Slots 0, 2 and 13 as usual (2 at exactly 100 characters); 1, 11 and 12
  // with path lines longer than a path, on when `longOn`; 5 too long and off.
  Slots Config(bool longOn) const {
    Slots slots = DefaultSlots(box.game());
    slots[0] = {true, box.bulletins() + "/TOP"};
    slots[1] = {longOn, deep + "/ROMANTIC"};
    slots[2] = {true, knights};
    slots[5] = {false, deep + "/SLAYERS"};
    slots[11] = {longOn, deep + "/IGMS"};
    slots[12] = {longOn, "STRONG.RHP;" + deep + "/STRONG"};
    slots[13] = {true, "LEVELS.RHP;" + box.bulletins() + "/LEVELS"};
    slots[20] = {true, "HTML TRUE"};
    return slots;
  }

  Sandbox box;
  std::string deepName = std::string(80, 'h');
  std::string deep = box.bulletins() + "/" + deepName;
  std::string knightsFolder = std::string(100 - box.bulletins().size() - 1 - 8, 'k');
  std::string knights = box.bulletins() + "/" + knightsFolder + "/KNIGHTS";
};

TEST(LongPathLineTest, SlotWhosePathLineIsTooLongIsPassedOverWithALine) {
  LongPathBox run;
  ASSERT_EQ(run.knights.size(), 100u);
  ASSERT_GT(run.box.bulletins().size() + 1 + 80, 100u);
  run.box.WriteConfig(run.Config(true));
  const RunResult result = run.box.Run();
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_THAT(result.Lines(),
              ElementsAreArray(std::vector<std::string>{
                  "  VeldRank v2.30:  Officially released on:  March 31th, 2009.",
                  "  Compile date:  March 31, 2009.",
                  "    Not writing \"IGMS INSTALLED\": path longer than 100 characters.",
                  "  Reading in LORD players ...",
                  "    Writing \"PLAYER RANKINGS\" bulletin ...",
                  "    Not writing \"ROMANTIC WARRIORS\": path longer than 100 characters.",
                  "    Writing \"DEATH KNIGHT RANKINGS\" bulletin ...",
                  "",
                  "  Processing VeldRank RHP Script files ...",
                  "    Not writing RHP 1: path longer than 100 characters.",
                  "    Writing Levels bulletin ... ",
                  "",
                  "  VELDRANK has created/updated your HTML Bulletin Files. ",
              }));

  // The same run with the three slots off writes the same files, byte for byte.
  LongPathBox without;
  without.box.WriteConfig(without.Config(false));
  const RunResult reference = without.box.Run();
  EXPECT_EQ(reference.exitCode, 0);
  Snapshot written = run.box.TakeSnapshot();
  Snapshot expected = without.box.TakeSnapshot();
  written.erase("home/VELDRANK.CFG");
  expected.erase("home/VELDRANK.CFG");
  EXPECT_EQ(written, expected);
  std::vector<std::string> bulletins;
  for (const auto& [name, bytes] : Sandbox::SnapshotOf(run.box.bulletins())) {
    bulletins.push_back(name);
  }
  const std::string knights = run.knightsFolder + "/KNIGHTS";
  EXPECT_THAT(bulletins, ElementsAreArray(std::vector<std::string>{
                             "LEVELS.ANS", "LEVELS.ASC", "LEVELS.htm", "TOP.ANS", "TOP.ASC",
                             "TOP.htm", run.deepName + "/", run.knightsFolder + "/",
                             knights + ".ANS", knights + ".ASC", knights + ".htm"}));
}

}  // namespace
}  // namespace veldrank::e2e
