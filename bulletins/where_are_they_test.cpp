#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "bulletins/bulletins.h"
#include "render/colour.h"
#include "testing/bulletin_test_run.h"
#include "testing/faulty_file_system.h"
#include "testing/logging_file_system.h"
#include "tests/bulletin_texts.h"

namespace veldrank {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

const std::vector<std::string> kEveryoneDead = {" ", "  It seems that everyone's dead."};

PlayerSpec Player(const std::string& name, std::uint8_t dead = 0, std::uint8_t inInn = 0,
                  std::uint8_t online = 0) {
  PlayerSpec player;
  player.name = name;
  player.dead = dead;
  player.inInn = inInn;
  player.online = online;
  return player;
}

class WhereAreTheyTest : public ::testing::Test {
 protected:
  WhereAreTheyTest() {
    t_.config[10].path = t_.dir / "WHERE";
    t_.run.gameDirectory = t_.dir.path() + "/";
  }

  void WriteNote(const std::string& name, const std::string& bytes) {
    std::ofstream(t_.dir / name, std::ios::binary) << bytes;
  }
  // The .ASC lines after the header, the closing blank line left out.
  std::vector<std::string> Write(const std::vector<PlayerSpec>& players) {
    t_.SetPlayers(players);
    WriteWhereAreThey(t_.run);
    return Body("WHERE.ASC");
  }
  // Below the header's five lines (no column heads), above the closing blank line.
  std::vector<std::string> Body(const std::string& file) { return t_.Body(file, 5); }

  TestRun t_;
};

TEST_F(WhereAreTheyTest, HeaderHasAnEmptyFourthLine) {
  Write({});
  EXPECT_THAT(t_.Lines("WHERE.ASC"),
              ElementsAre(" ", std::string(18, ' ') + "Legend of the Red Dragon - WHERE ARE THEY?",
                          std::string(24, ' ') + "VeldRank v2.30 by the VeldRank developers", "",
                          kSeparator, " ", "  It seems that everyone's dead.", " "));
  EXPECT_THAT(
      t_.Lines("WHERE.ANS"),
      ElementsAre(
          " ",
          std::string(18, ' ') + "\033[1;37mLegend of the Red Dragon - \033[1;35mWHERE ARE THEY?",
          std::string(24, ' ') +
              "\033[1;33mVeldRank v2.30 \033[1;37mby \033[1;36mthe VeldRank developers",
          "", "\033[1;32m" + kSeparator, " ",
          "  \033[1;36mIt seems that everyone's dead.\033[1;37m", " "));
  EXPECT_THAT(t_.console.lines, ElementsAre("    Writing \"WHERE ARE THEY?\" bulletin ..."));
}

TEST_F(WhereAreTheyTest, RowsByStateAndNoteFile) {
  const struct Case {
    const char* label;
    std::vector<PlayerSpec> players;
    std::map<std::string, std::string> notes;
    std::vector<std::string> rows;
  } cases[] = {
      {"deleted or dead", {Player("X"), Player("A", 5), Player("B", 3)}, {}, kEveryoneDead},
      {"a dead player's note is not used",
       {Player("A", 5)},
       {{"out.0", "away\r\n"}},
       kEveryoneDead},
      {"fields, inn, other inn values",
       {Player("A", 0, 0), Player("B", 0, 5), Player("C", 0, 3)},
       {},
       {"  A is sleeping in the Fields.", "  B is sleeping in the LORD Inn.", "  C "}},
      {"online, whatever the inn says",
       {Player("A", 0, 5, 1), Player("B", 0, 3, 255)},
       {},
       {"  A is up and about in the Realm.", "  B is up and about in the Realm."}},
      {"a note of one line",
       {Player("A")},
       {{"out.0", "visiting the Tavern\r\n"}},
       {"  A is in the Other Place visiting the Tavern"}},
      {"a note of two lines: the first alone",
       {Player("A")},
       {{"out.0", "is hunting.\r\nBack soon.\r\n"}},
       {"  A is hunting."}},
      {"an empty note", {Player("A")}, {{"out.0", ""}}, {"  A is in the Other Place "}},
      {"a note wins over online",
       {Player("A", 0, 0, 1)},
       {{"out.0", "away"}},
       {"  A is in the Other Place away"}},
      {"note files by record number in file order",
       {Player("X"), Player("A"), Player("B", 0, 5)},
       {{"out.0", "wrong\r\n"}, {"out.1", "right\r\n"}},
       {"  A is in the Other Place right", "  B is sleeping in the LORD Inn."}},
      {"note files in another letter case",
       {Player("A"), Player("B"), Player("C")},
       {{"OUT.0", "upper\r\n"}, {"Out.2", "mixed\r\n"}},
       {"  A is in the Other Place upper", "  B is sleeping in the Fields.",
        "  C is in the Other Place mixed"}},
      {"line ends of every kind",
       {Player("A"), Player("B"), Player("C"), Player("D"), Player("E")},
       {{"out.0", "lf\n"},
        {"out.1", "one\ntwo"},
        {"out.2", "cr\rmore"},
        {"out.3",
         "then\r\n\x1a"
         "after the end"},
        {"out.4", "blank after\r\n\r\n"}},
       {"  A is in the Other Place lf", "  B one", "  C cr", "  D is in the Other Place then",
        "  E blank after"}},
  };
  int folder = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A game folder of its own, without the notes of other cases.
    const std::string game = "game" + std::to_string(++folder) + "/";
    std::filesystem::create_directory(t_.dir / game);
    for (const auto& [name, bytes] : c.notes) WriteNote(game + name, bytes);
    t_.run.gameDirectory = t_.dir / game;
    EXPECT_THAT(Write(c.players), ElementsAreArray(c.rows));
  }
}

TEST_F(WhereAreTheyTest, RowColours) {
  WriteNote("out.0", "`#one line");
  WriteNote("out.1", "`2first\r\nsecond\r\n");
  Write({Player("`%A"), Player("B"), Player("C", 0, 0, 1), Player("D", 0, 0), Player("E", 0, 5),
         Player("F", 0, 1)});
  EXPECT_THAT(Body("WHERE.ANS"),
              ElementsAre(RenderAnsi("  `6`%A `2`0is in the `!Other Place `$`#one line`%").str(),
                          RenderAnsi("  `6B `2`2first`%").str(),
                          RenderAnsi("  `6C `0is up and about in the `@Realm`%.`%").str(),
                          RenderAnsi("  `6D `0is sleeping in the `!Fields`%.`%").str(),
                          RenderAnsi("  `6E `0is sleeping in the `@LORD `#Inn`%.`%").str(),
                          RenderAnsi("  `6F `%").str()));
}

TEST_F(WhereAreTheyTest, NoteIsReadUnderItsOwnLock) {
  std::vector<PlayerSpec> players(13, Player("A"));
  WriteNote("out.3", "three\r\n");
  WriteNote("out.12", "twelve\r\n");
  testing::LoggingFileSystem logging(*t_.fs);
  BatchContext run(logging, t_.clock, t_.console, t_.config);
  t_.config[10].path = t_.dir / "WHERE";
  run.gameDirectory = t_.dir.path() + "/";
  t_.SetPlayers(players);
  run.players = t_.run.players;
  WriteWhereAreThey(run);
  std::vector<std::string> noteCalls;
  for (const std::string& call : logging.log) {
    if (call.find("out.") != std::string::npos) noteCalls.push_back(call);
  }
  EXPECT_THAT(noteCalls,
              ElementsAre("create out.X", "open out.3", "remove out.X", "close out.3",
                          "create out.1X", "open out.12", "remove out.1X", "close out.12"));
  const std::vector<std::string> rows = Body("WHERE.ASC");
  ASSERT_EQ(rows.size(), 13u);
  EXPECT_EQ(rows[3], "  A is in the Other Place three");
  EXPECT_EQ(rows[12], "  A is in the Other Place twelve");
}

// A note file counts under its name in any case, and only with the number as
// the record's own: no leading zero, no sign, nothing after it; names of
// other forms, and of numbers beyond the records, are passed over.
TEST_F(WhereAreTheyTest, NoteFileNamesInAnyCaseWithTheRecordsNumberOnly) {
  WriteNote("OUT.1", "upper\r\n");
  WriteNote("Out.10", "mixed\r\n");
  WriteNote("out.02", "leading zero\r\n");
  WriteNote("out.+3", "sign\r\n");
  WriteNote("out.4x", "trailing\r\n");
  WriteNote("out.", "no number\r\n");
  WriteNote("out.99999999999", "too large\r\n");
  WriteNote("out.12", "beyond\r\n");
  std::vector<PlayerSpec> players(12, Player("A", 0, 0, 1));
  Write(players);
  const std::vector<std::string> rows = Body("WHERE.ASC");
  ASSERT_EQ(rows.size(), 12u);
  for (std::size_t n = 0; n < rows.size(); ++n) {
    const std::string expected = n == 1    ? "  A is in the Other Place upper"
                                 : n == 10 ? "  A is in the Other Place mixed"
                                           : "  A is up and about in the Realm.";
    EXPECT_EQ(rows[n], expected) << n;
  }
}

// A note found readable that then cannot be opened or read counts as no note.
TEST_F(WhereAreTheyTest, UnreadableNoteCountsAsNone) {
  WriteNote("out.0", "away\r\n");
  t_.SetPlayers({Player("A", 0, 0, 1)});
  for (const bool failOpen : {true, false}) {
    SCOPED_TRACE(failOpen ? "open fails" : "read fails");
    testing::LoggingFileSystem logging(*t_.fs);
    FaultyFileSystem faulty(logging);
    if (failOpen) {
      faulty.FailOpenForReading(FaultyFileSystem::EndsWith("out.0"), EACCES);
    } else {
      logging.readError = EIO;
    }
    BatchContext run(faulty, t_.clock, t_.console, t_.config);
    t_.config[10].path = t_.dir / "WHERE";
    run.gameDirectory = t_.dir.path() + "/";
    run.players = t_.run.players;
    WriteWhereAreThey(run);
    EXPECT_THAT(Body("WHERE.ASC"), ElementsAre("  A is up and about in the Realm."));
    EXPECT_FALSE(t_.fs->Exists(t_.dir / "out.X"));
  }
}

TEST_F(WhereAreTheyTest, NoteFileThatIsADirectoryIsNoNote) {
  std::filesystem::create_directory(t_.dir / "out.0");
  EXPECT_THAT(Write({Player("A", 0, 5)}), ElementsAre("  A is sleeping in the LORD Inn."));
}

}  // namespace
}  // namespace veldrank
