// Script bulletins written by the built program: after the rankings, slot by
// slot, each ordering the shared table from the order the one before left.
// Slots switched off, without a script name or without a script file are
// passed over silently, and a rejected script leaves its old bulletin alone.
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/bulletin_texts.h"
#include "tests/e2e/harness.h"

namespace veldrank::e2e {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// In experience order A, B, C, D: strength puts B and D ahead of A and C, and
// level puts C ahead of three players of level 5.
const std::string kGame = Fixture("scripts");

std::string Script(const std::string& listName, const std::string& sortBy,
                   const std::string& columns) {
  return "@;@@PROGRAM@ VELDRANK\r\n@;@@VERSION@ 2.30\r\n@LISTNAME@ " + listName +
         "\r\n@LISTCOLOR@ `$\r\n@SORTBY@ " + sortBy + "\r\n@COLUMNS@ " + columns + "\r\n";
}

std::string Row(const std::string& name, const std::string& number) {
  return "  " + name + std::string(20 - name.size(), ' ') + number;
}

// The .ASC file's rows: between the separator and the closing blank line.
std::vector<std::string> Rows(const std::string& path) {
  const std::string bytes = Sandbox::ReadFile(path);
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < bytes.size();) {
    const std::size_t end = bytes.find("\r\n", start);
    lines.push_back(bytes.substr(start, end - start));
    start = end == std::string::npos ? bytes.size() : end + 2;
  }
  EXPECT_GE(lines.size(), 7u) << path;
  EXPECT_EQ(lines.back(), " ") << path;
  return std::vector<std::string>(lines.begin() + 6, lines.end() - 1);
}

class ScriptRunTest : public ::testing::Test {
 protected:
  ScriptRunTest() {
    box_.BuildGame(kGame);
    // Setup stores script names upper-cased; the files keep their own case.
    Sandbox::WriteFile(box_.home() + "/strong.rhp",
                       Script("Strongest", "STRENGTH", "NAME,STRENGTH"));
    Sandbox::WriteFile(box_.home() + "/LEVELS.RHP", Script("Levels", "level", "NAME,LEVEL"));
    Sandbox::WriteFile(box_.home() + "/BAD.RHP", Script("Bad", "NAME", "NAME"));
    Sandbox::WriteFile(box_.bulletins() + "/BAD.ASC", "left from before\r\n");
  }

  Slots ScriptSlots(bool strongEnabled) const {
    Slots slots = DefaultSlots(box_.game() + "/");
    slots[12] = {strongEnabled, "STRONG.RHP;" + box_.bulletins() + "/STRONG"};
    slots[13] = {true, "LEVELS.RHP;" + box_.bulletins() + "/LEVELS"};
    slots[14] = {true, "- Not Used -"};
    slots[15] = {true, "MISSING.RHP;" + box_.bulletins() + "/MISSING"};
    slots[16] = {true, "BAD.RHP;" + box_.bulletins() + "/BAD"};
    slots[20] = {true, "HTML TRUE"};
    return slots;
  }

  Sandbox box_;
};

TEST_F(ScriptRunTest, EachScriptStartsFromTheOrderTheOneBeforeLeft) {
  box_.WriteConfig(ScriptSlots(true));
  const RunResult result = box_.Run();
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_THAT(result.Lines(), ElementsAreArray(std::vector<std::string>{
                                  "  VeldRank v2.30:  Officially released on:  March 31th, 2009.",
                                  "  Compile date:  March 31, 2009.",
                                  "  Reading in LORD players ...",
                                  "",
                                  "  Processing VeldRank RHP Script files ...",
                                  "    Writing Strongest bulletin ... ",
                                  "    Writing Levels bulletin ... ",
                                  "",
                                  "  VELDRANK has created/updated your HTML Bulletin Files. ",
                              }));

  EXPECT_EQ(Sandbox::ReadFile(box_.bulletins() + "/STRONG.ASC"),
            " \r\n" + std::string(20, ' ') + "Legend of the Red Dragon - Strongest\r\n" + kByline +
                "\r\n \r\n    NAME                ATTACK\r\n" + kSeparator + "\r\n" +
                Row("Bob", "20") + "\r\n" + Row("Dee", "20") + "\r\n" + Row("Ann", "10") + "\r\n" +
                Row("Cid", "10") + "\r\n \r\n");
  // Level 5 ties stand as the strength bulletin left them, not by experience.
  EXPECT_THAT(Rows(box_.bulletins() + "/LEVELS.ASC"),
              ElementsAre(Row("Cid", "7"), Row("Bob", "5"), Row("Dee", "5"), Row("Ann", "5")));
  EXPECT_THAT(Sandbox::ReadFile(box_.bulletins() + "/LEVELS.htm"),
              ::testing::HasSubstr("<TITLE> Levels </TITLE>"));

  const Snapshot bulletins = Sandbox::SnapshotOf(box_.bulletins());
  std::vector<std::string> names;
  for (const auto& [name, bytes] : bulletins) names.push_back(name);
  EXPECT_THAT(names, ElementsAre("BAD.ASC", "LEVELS.ANS", "LEVELS.ASC", "LEVELS.htm", "STRONG.ANS",
                                 "STRONG.ASC", "STRONG.htm"));
  EXPECT_EQ(bulletins.at("BAD.ASC"), "left from before\r\n");
}

TEST_F(ScriptRunTest, AScriptAfterADisabledSlotStartsFromTheExperienceOrder) {
  box_.WriteConfig(ScriptSlots(false));
  const RunResult result = box_.Run();
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_THAT(Rows(box_.bulletins() + "/LEVELS.ASC"),
              ElementsAre(Row("Cid", "7"), Row("Ann", "5"), Row("Bob", "5"), Row("Dee", "5")));
  EXPECT_FALSE(Sandbox::SnapshotOf(box_.bulletins()).contains("STRONG.ASC"));
}

// The last two slots are script slots like the others: the order still passes
// from one to the next.
TEST_F(ScriptRunTest, SlotsSeventeenAndEighteenAreRunInTurn) {
  Slots slots = DefaultSlots(box_.game() + "/");
  slots[17] = {true, "STRONG.RHP;" + box_.bulletins() + "/STRONG"};
  slots[18] = {true, "LEVELS.RHP;" + box_.bulletins() + "/LEVELS"};
  box_.WriteConfig(slots);
  const RunResult result = box_.Run();
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_THAT(Rows(box_.bulletins() + "/STRONG.ASC"),
              ElementsAre(Row("Bob", "20"), Row("Dee", "20"), Row("Ann", "10"), Row("Cid", "10")));
  EXPECT_THAT(Rows(box_.bulletins() + "/LEVELS.ASC"),
              ElementsAre(Row("Cid", "7"), Row("Bob", "5"), Row("Dee", "5"), Row("Ann", "5")));
}

}  // namespace
}  // namespace veldrank::e2e
