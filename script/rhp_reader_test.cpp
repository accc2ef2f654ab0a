#include "script/rhp_reader.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "script/sort_keys.h"

namespace veldrank {
namespace {

using Lines = std::vector<std::string>;

const Lines kAccepted = {
    "; strongest players, for the main menu",
    "@;@@PROGRAM@ VeldRank",
    "@;@@VERSION@ 2.30",
    "",
    "@LISTNAME@ Strongest Players",
    "@LISTCOLOR@ `!",
    "@SORTBY@ STRENGTH",
    "@COLUMNS@ NAME,STRENGTH,LEVEL",
};

// The accepted script with the line that starts with `start` replaced by
// `line`, or left out when `line` is nullopt.
Lines Edit(const std::string& start, std::optional<std::string> line) {
  Lines lines;
  for (const std::string& each : kAccepted) {
    if (each.starts_with(start)) {
      if (line) lines.push_back(*line);
    } else {
      lines.push_back(each);
    }
  }
  return lines;
}

Lines Add(const std::string& line) {
  Lines lines = kAccepted;
  lines.push_back(line);
  return lines;
}

struct AcceptanceCase {
  const char* name;
  Lines lines;
  bool accepted;
};

class AcceptanceTest : public ::testing::TestWithParam<AcceptanceCase> {};

TEST_P(AcceptanceTest, AcceptsOnlyCompleteScriptsWithKnownValues) {
  const RhpScriptSettings settings = ParseRhpScript(GetParam().lines, 12);
  EXPECT_EQ(IsAccepted(settings), GetParam().accepted) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, AcceptanceTest,
    ::testing::Values(
        AcceptanceCase{"complete", kAccepted, true}, AcceptanceCase{"empty file", {}, false},
        // Versions: compared without regard to case; the start value is none of them.
        AcceptanceCase{"version 2.2", Edit("@;@@VERSION@", "@;@@VERSION@ 2.2"), true},
        AcceptanceCase{"version 1.8", Edit("@;@@VERSION@", "@;@@VERSION@ 1.8"), true},
        AcceptanceCase{"version 1.7b", Edit("@;@@VERSION@", "@;@@VERSION@ 1.7b"), true},
        AcceptanceCase{"version 1.7B", Edit("@;@@VERSION@", "@;@@VERSION@ 1.7B"), true},
        AcceptanceCase{"version 1.7a", Edit("@;@@VERSION@", "@;@@VERSION@ 1.7a"), true},
        AcceptanceCase{"version 1.7", Edit("@;@@VERSION@", "@;@@VERSION@ 1.7"), true},
        AcceptanceCase{"version 1.6", Edit("@;@@VERSION@", "@;@@VERSION@ 1.6"), true},
        AcceptanceCase{"version 2.3", Edit("@;@@VERSION@", "@;@@VERSION@ 2.3"), false},
        AcceptanceCase{"version 2.30 and a blank", Edit("@;@@VERSION@", "@;@@VERSION@ 2.30 "),
                       false},
        AcceptanceCase{"no version", Edit("@;@@VERSION@", std::nullopt), false},
        // Program: VELDRANK in any case, or no line at all.
        AcceptanceCase{"no program", Edit("@;@@PROGRAM@", std::nullopt), true},
        AcceptanceCase{"program in lower case", Edit("@;@@PROGRAM@", "@;@@program@ veldrank"),
                       true},
        AcceptanceCase{"other program", Edit("@;@@PROGRAM@", "@;@@PROGRAM@ OTHER"), false},
        // Keywords: any letter case, the closing blank mandatory, nothing in front.
        AcceptanceCase{"keyword in lower case", Edit("@LISTNAME@", "@listname@ Strongest"), true},
        AcceptanceCase{"keyword without its blank", Edit("@LISTNAME@", "@LISTNAME@Strongest"),
                       false},
        AcceptanceCase{"keyword after a blank", Edit("@LISTNAME@", " @LISTNAME@ Strongest"), false},
        AcceptanceCase{"no list name", Edit("@LISTNAME@", std::nullopt), false},
        AcceptanceCase{"list name of colour codes only", Edit("@LISTNAME@", "@LISTNAME@ `!`%"),
                       false},
        AcceptanceCase{"no list colour", Edit("@LISTCOLOR@", std::nullopt), false},
        AcceptanceCase{"empty list colour", Edit("@LISTCOLOR@", "@LISTCOLOR@ "), false},
        // Sort keys: upper-cased, then looked up exactly.
        AcceptanceCase{"sort key in lower case", Edit("@SORTBY@", "@SORTBY@ strength"), true},
        AcceptanceCase{"sort key and a blank", Edit("@SORTBY@", "@SORTBY@ STRENGTH "), false},
        AcceptanceCase{"two blanks before the sort key", Edit("@SORTBY@", "@SORTBY@  STRENGTH"),
                       false},
        AcceptanceCase{"a column word that is no sort key", Edit("@SORTBY@", "@SORTBY@ NAME"),
                       false},
        AcceptanceCase{"unknown sort key", Edit("@SORTBY@", "@SORTBY@ LUCK"), false},
        AcceptanceCase{"empty sort key", Edit("@SORTBY@", "@SORTBY@ "), false},
        AcceptanceCase{"no sort key", Edit("@SORTBY@", std::nullopt), false},
        AcceptanceCase{"the last sort key is known", Add("@SORTBY@ defence"), true},
        AcceptanceCase{"the last sort key is unknown", Add("@SORTBY@ WEAPON"), false},
        // Columns: an empty list is a list, no list is none.
        AcceptanceCase{"empty column list", Edit("@COLUMNS@", "@COLUMNS@ "), true},
        AcceptanceCase{"no column list", Edit("@COLUMNS@", std::nullopt), false},
        AcceptanceCase{"the last version wins", Add("@;@@VERSION@ 3.0"), false},
        AcceptanceCase{"a condition changes nothing", Add("@IF@ LEVEL > 11"), true}));

TEST(RhpScriptValuesTest, KeepsEachValueInItsOwnForm) {
  const RhpScriptSettings settings = ParseRhpScript(
      {
          "@;@@program@ VeldRank",
          "@;@@Version@ 1.7b",
          "@ListName@ `@Dragon `%Slayers ",
          "@LISTCOLOR@ `!Big ",
          "@SORTBY@ allGold",
          "@columns@ name, level",
          "@if@ level > 5",
      },
      17);
  EXPECT_EQ(settings.slot, 17);
  EXPECT_EQ(settings.programName, "VELDRANK");
  EXPECT_EQ(settings.version, "1.7B");
  EXPECT_EQ(settings.listName, "Dragon Slayers ");
  EXPECT_EQ(settings.listColour, "`!Big ");
  EXPECT_EQ(settings.sortKey, "ALLGOLD");
  ASSERT_NE(settings.sortBy, nullptr);
  EXPECT_EQ(settings.sortBy->word, "ALLGOLD");
  EXPECT_EQ(settings.columns, "NAME, LEVEL,");
  EXPECT_EQ(settings.condition, " level > 5");
}

TEST(RhpScriptValuesTest, StartValuesStandWhereNoLineSetsThem) {
  const RhpScriptSettings settings = ParseRhpScript({"just a note", "@SORTBY@"}, 12);
  EXPECT_EQ(settings.programName, "VELDRANK");
  EXPECT_EQ(settings.version, "2.3");
  EXPECT_EQ(settings.listName, "");
  EXPECT_EQ(settings.sortKey, "");
  EXPECT_EQ(settings.sortBy, nullptr);
  EXPECT_EQ(settings.columns, "");
  EXPECT_EQ(settings.condition, "");
}

TEST(RhpScriptValuesTest, TheLastOccurrenceWins) {
  const RhpScriptSettings settings =
      ParseRhpScript({"@LISTNAME@ First", "@LISTNAME@ Second", "@COLUMNS@ NAME", "@COLUMNS@ "}, 12);
  EXPECT_EQ(settings.listName, "Second");
  EXPECT_EQ(settings.columns, ",");
}

TEST(RhpScriptValuesTest, CutsALineAfterIts255thCharacterBeforeExaminingIt) {
  const std::string line = "@COLUMNS@ " + std::string(240, 'a') + "LEVEL,NAME";
  ASSERT_EQ(line.size(), 260u);
  const RhpScriptSettings settings = ParseRhpScript({line}, 12);
  EXPECT_EQ(settings.columns, std::string(240, 'A') + "LEVEL,");
}

}  // namespace
}  // namespace veldrank
