#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "bulletins/bulletins.h"
#include "render/colour.h"
#include "testing/bulletin_test_run.h"
#include "tests/bulletin_texts.h"

namespace veldrank {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

const std::vector<std::string> kPhrases = {
    "is married to",   "is the love slave of", "is the old ball and chain of",
    "is hitched with", "is the property of",   "belongs to",
};

// A clock whose time of day moves on by one hundredth at every reading.
class TickingClock : public FakeClock {
 public:
  TimeOfDay LocalTimeOfDay() override {
    const TimeOfDay reading = timeOfDay;
    if (++timeOfDay.hundredths == 100) {
      timeOfDay.hundredths = 0;
      ++timeOfDay.seconds;
    }
    ++timeReadings;
    return reading;
  }
  int timeReadings = 0;
};

// Players named P0, P1, ... with the spouses given; deleted where marked.
struct Record {
  std::int16_t marriedTo = -1;
  bool deleted = false;
};
std::vector<PlayerSpec> Players(const std::vector<Record>& records) {
  std::vector<PlayerSpec> players;
  for (std::size_t n = 0; n < records.size(); ++n) {
    PlayerSpec player;
    player.name = records[n].deleted ? "X" : "P" + std::to_string(n);
    player.marriedTo = records[n].marriedTo;
    players.push_back(player);
  }
  return players;
}

class MarriageListingTest : public ::testing::Test {
 protected:
  MarriageListingTest() { t_.config[6].path = t_.dir / "MARRY"; }

  // The .ASC lines after the header, the closing blank line left out.
  std::vector<std::string> Write(const std::vector<Record>& records, int violet = -1,
                                 int bard = -1) {
    t_.SetPlayers(Players(records));
    t_.run.violetSpouse = static_cast<std::int16_t>(violet);
    t_.run.bardSpouse = static_cast<std::int16_t>(bard);
    WriteMarriageListing(t_.run);
    return Body("MARRY.ASC");
  }
  // Below the header's five lines (no column heads), above the closing blank line.
  std::vector<std::string> Body(const std::string& file) { return t_.Body(file, 5); }

  // The phrase that a couple written at this time of day gets.
  std::string PhraseAt(const TimeOfDay& time) {
    t_.clock.timeOfDay = time;
    const std::vector<std::string> rows = Write({{.marriedTo = 1}, {}});
    EXPECT_EQ(rows.size(), 1u);
    const std::string row = rows.empty() ? "" : rows[0];
    const std::string prefix = "  P0 ";
    const std::string suffix = " P1.";
    if (row.size() < prefix.size() + suffix.size()) return row;
    return row.substr(prefix.size(), row.size() - prefix.size() - suffix.size());
  }

  TestRun t_;
};

TEST_F(MarriageListingTest, HeaderAndEmptyListing) {
  // Nothing points upward, and neither spouse number names a record.
  const std::vector<Record> records = {{.marriedTo = -1}, {.marriedTo = 0}, {.marriedTo = 2}};
  Write(records, -1, 3);
  EXPECT_THAT(
      t_.Lines("MARRY.ASC"),
      ElementsAre(" ", std::string(17, ' ') + "Legend of the Red Dragon - MARRIAGE LISTING",
                  std::string(24, ' ') + "VeldRank v2.30 by the VeldRank developers", " ",
                  kSeparator, " ", "   Sad times, these.  No one has made this list.", " "));
  EXPECT_THAT(
      t_.Lines("MARRY.ANS"),
      ElementsAre(
          " ",
          std::string(17, ' ') + "\033[1;37mLegend of the Red Dragon - \033[1;35mMARRIAGE LISTING",
          std::string(24, ' ') +
              "\033[1;33mVeldRank v2.30 \033[1;37mby \033[1;36mthe VeldRank developers",
          " ", "\033[1;32m" + kSeparator, " ",
          "  \033[1;36mSad times, these.  No one has made this list.\033[1;37m", " "));
  EXPECT_THAT(t_.console.lines, ElementsAre("    Writing \"MARRIAGE LISTING\" bulletin ..."));
  EXPECT_FALSE(t_.fs->Exists(t_.dir / "MARRY.ANX"));
  EXPECT_FALSE(t_.fs->Exists(t_.dir / "MARRY.ASX"));
}

// Which record gives which row. "~" stands for the phrase of the fixed time of day.
TEST_F(MarriageListingTest, RowsByRecord) {
  const std::string phrase = PhraseAt({});
  ASSERT_THAT(kPhrases, ::testing::Contains(phrase));
  std::vector<Record> eight(8);
  const auto with = [&eight](std::initializer_list<std::pair<int, Record>> changes) {
    std::vector<Record> records = eight;
    for (const auto& [n, record] : changes) records[static_cast<std::size_t>(n)] = record;
    return records;
  };
  const struct Case {
    const char* label;
    std::vector<Record> records;
    int violet;
    int bard;
    std::vector<std::string> rows;  // empty: the "Sad times" lines
  } cases[] = {
      {"couple pointing both ways",
       with({{3, {.marriedTo = 7}}, {7, {.marriedTo = 3}}}),
       -1,
       -1,
       {"  P3 ~ P7."}},
      {"only the lower record points up", with({{3, {.marriedTo = 7}}}), -1, -1, {"  P3 ~ P7."}},
      {"only the higher record points down", with({{7, {.marriedTo = 3}}}), -1, -1, {}},
      {"married to itself", with({{4, {.marriedTo = 4}}}), -1, -1, {}},
      {"negative other than -1 is unmarried", with({{2, {.marriedTo = -5}}}), -1, -1, {}},
      {"Violet's spouse", eight, 2, -1, {"  P2 is the love slave of Violet."}},
      {"Tavelin's spouse", eight, -1, 5, {"  P5 belongs to Tavelin."}},
      {"Tavelin wins over Violet", eight, 5, 5, {"  P5 belongs to Tavelin."}},
      {"couple wins over Violet and Tavelin", with({{1, {.marriedTo = 6}}}), 1, 1, {"  P1 ~ P6."}},
      {"spouse lower: the Violet row, the couple on the partner's turn",
       with({{1, {.marriedTo = 6}}, {6, {.marriedTo = 1}}}),
       6,
       -1,
       {"  P1 ~ P6.", "  P6 is the love slave of Violet."}},
      {"married to a deleted record",
       with({{2, {.marriedTo = 4}}, {4, {.deleted = true}}}),
       -1,
       -1,
       {"  P2 ~ X."}},
      {"Violet and Tavelin married to deleted records",
       with({{0, {.deleted = true}}, {7, {.deleted = true}}}),
       7,
       0,
       {"  X belongs to Tavelin.", "  X is the love slave of Violet."}},
      {"spouse numbers beyond the last record", eight, 8, 300, {}},
      {"marriedTo beyond the last record", with({{6, {.marriedTo = 8}}}), -1, -1, {}},
      {"marriedTo beyond the last record keeps the Violet row",
       with({{6, {.marriedTo = 32767}}}),
       6,
       -1,
       {"  P6 is the love slave of Violet."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<std::string> expected = c.rows;
    if (expected.empty()) {
      expected = {" ", "   Sad times, these.  No one has made this list."};
    }
    for (std::string& row : expected) {
      if (const std::size_t at = row.find('~'); at != std::string::npos) {
        row.replace(at, 1, phrase);
      }
    }
    EXPECT_THAT(Write(c.records, c.violet, c.bard), ElementsAreArray(expected));
  }
}

TEST_F(MarriageListingTest, RowColours) {
  const std::string phrase = PhraseAt({});
  Write({{.marriedTo = 2}, {}, {}}, 1, 2);
  EXPECT_THAT(Body("MARRY.ANS"),
              ElementsAre(RenderAnsi("  `6P0 `0" + phrase + " `!P2`%.").str(),
                          RenderAnsi("  `2P1 `0is the love slave of `#Violet`%.").str(),
                          RenderAnsi("  `2P2 `0belongs to `%Tavelin`%.").str()));
}

// Records that were read but lie beyond lastIndex are not the listing's.
TEST_F(MarriageListingTest, RecordsBeyondLastIndexAreNotRead) {
  t_.SetPlayers(Players({{.marriedTo = 2}, {}, {}}));
  t_.run.players.lastIndex = 1;
  t_.run.violetSpouse = 2;
  WriteMarriageListing(t_.run);
  EXPECT_THAT(Body("MARRY.ASC"),
              ElementsAre(" ", "   Sad times, these.  No one has made this list."));

  // A lastIndex beyond the records held reads only those held.
  t_.SetPlayers(Players({{.marriedTo = 1}, {.marriedTo = 5}}));
  t_.run.players.lastIndex = 9;
  t_.run.violetSpouse = 1;
  WriteMarriageListing(t_.run);
  EXPECT_EQ(Body("MARRY.ASC").size(), 2u);
}

TEST_F(MarriageListingTest, PhraseIsDrawnFromTheTimeOfDayBeforeEachCouple) {
  // Every phrase can be drawn, and each time of day always gives the same one.
  std::vector<std::string> byTime;
  std::set<std::string> seen;
  for (int hundredths = 0; hundredths < 100; ++hundredths) {
    byTime.push_back(
        PhraseAt({.hours = 23, .minutes = 59, .seconds = 7, .hundredths = hundredths}));
    seen.insert(byTime.back());
  }
  EXPECT_THAT(seen, ElementsAreArray(std::set<std::string>(kPhrases.begin(), kPhrases.end())));
  EXPECT_EQ(PhraseAt({.hours = 23, .minutes = 59, .seconds = 7, .hundredths = 42}), byTime[42]);

  // Couples written within one reading of the clock share their phrase.
  t_.clock.timeOfDay = {.hours = 23, .minutes = 59, .seconds = 7, .hundredths = 3};
  EXPECT_THAT(Write({{.marriedTo = 1}, {}, {.marriedTo = 3}, {}}),
              ElementsAre("  P0 " + byTime[3] + " P1.", "  P2 " + byTime[3] + " P3."));

  // The clock is read once for every couple, just before its phrase is drawn.
  TickingClock ticking;
  ticking.timeOfDay = {.hours = 23, .minutes = 59, .seconds = 7, .hundredths = 10};
  BatchContext run(*t_.fs, ticking, t_.console, t_.config);
  t_.config[6].path = t_.dir / "MARRY";
  std::vector<Record> records;
  for (int couple = 0; couple < 20; ++couple) {
    records.push_back({.marriedTo = static_cast<std::int16_t>(2 * couple + 1)});
    records.push_back({});
  }
  t_.SetPlayers(Players(records));
  run.players = t_.run.players;
  WriteMarriageListing(run);
  EXPECT_EQ(ticking.timeReadings, 20);
  std::vector<std::string> expected;
  for (int couple = 0; couple < 20; ++couple) {
    expected.push_back("  P" + std::to_string(2 * couple) + " " + byTime[10 + couple] + " P" +
                       std::to_string(2 * couple + 1) + ".");
  }
  EXPECT_THAT(Body("MARRY.ASC"), ElementsAreArray(expected));
}

}  // namespace
}  // namespace veldrank
