// The bulletins written from the game's files in file order, by the built
// program: IGMS INSTALLED before the players are read, then MARRIAGE LISTING and
// WHERE ARE THEY? from the records as PLAYER.DAT holds them, before the rankings.
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/bulletin_texts.h"
#include "tests/e2e/harness.h"

namespace veldrank::e2e {
namespace {

using ::testing::ElementsAreArray;
using ::testing::Eq;

// Records in file order: a couple 0 and 2, a deleted record 1 whose marriedTo
// the reading clears, Violet's and Tavelin's spouses 3 and 4, fillers, a note
// file for a two-digit record, and a marriedTo that names no record.
std::string Game() { return Fixture("file_order"); }

Slots FileOrderSlots(const Sandbox& box) {
  Slots slots = DefaultSlots(box.game() + "/");
  slots[0] = {true, box.bulletins() + "/TOP"};
  slots[6] = {true, box.bulletins() + "/MARRY"};
  slots[10] = {true, box.bulletins() + "/WHERE"};
  slots[11] = {true, box.bulletins() + "/IGMS"};
  slots[20] = {true, "HTML TRUE"};
  return slots;
}

// The header of a bulletin's plain file: its title line and the frame's lines.
std::vector<std::string> PlainHeader(int indent, const std::string& title, bool blankAfterByline) {
  return {" ", std::string(indent, ' ') + "Legend of the Red Dragon - " + title, kByline,
          blankAfterByline ? " " : "", kSeparator};
}

std::vector<std::string> Join(std::vector<std::string> first,
                              const std::vector<std::string>& more) {
  first.insert(first.end(), more.begin(), more.end());
  return first;
}

TEST(FileOrderRunTest, WritesTheThreeBulletinsFromTheGameFilesInFileOrder) {
  Sandbox box;
  box.BuildGame(Game());
  box.WriteConfig(FileOrderSlots(box));
  const Snapshot gameBefore = Sandbox::SnapshotOf(box.game());

  const RunResult result = box.Run();
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_THAT(result.Lines(), ElementsAreArray(std::vector<std::string>{
                                  "  VeldRank v2.30:  Officially released on:  March 31th, 2009.",
                                  "  Compile date:  March 31, 2009.",
                                  "",
                                  "  Reading in 3RDPARTY.DAT ...",
                                  "    Writing \"LORD IGMS INSTALLED bulletin ...",
                                  "",
                                  "  Reading in LORD players ...",
                                  "    Writing \"MARRIAGE LISTING\" bulletin ...",
                                  "    Writing \"WHERE ARE THEY?\" bulletin ...",
                                  "    Writing \"PLAYER RANKINGS\" bulletin ...",
                                  "",
                                  "  Processing VeldRank RHP Script files ...",
                                  "",
                                  "  VELDRANK has created/updated your HTML Bulletin Files. ",
                              }));

  EXPECT_EQ(Sandbox::ReadFile(box.bulletins() + "/IGMS.ASC"),
            Crlf(Join(PlainHeader(18, "IGMS INSTALLED", true),
                      {"Barak's House", "The Fairy Garden", " "})));
  EXPECT_THAT(Sandbox::ReadFile(box.bulletins() + "/IGMS.ANS"),
              ::testing::EndsWith("  \033[0;32m\033[0;32mBarak's House\033[1;37m\r\n"
                                  "  \033[0;32m\033[1;35mThe Fairy Garden\033[1;37m\r\n \r\n"));

  // The couple's phrase depends on the time of day of the run.
  std::vector<std::string> married;
  for (const char* phrase :
       {"is married to", "is the love slave of", "is the old ball and chain of", "is hitched with",
        "is the property of", "belongs to"}) {
    married.push_back(
        Crlf(Join(PlainHeader(17, "MARRIAGE LISTING", true),
                  {"  Ann " + std::string(phrase) + " Bob.", "  Cid is the love slave of Violet.",
                   "  Dee belongs to Tavelin.", " "})));
  }
  std::vector<::testing::Matcher<std::string>> anyMarried;
  for (const std::string& file : married) anyMarried.push_back(Eq(file));
  EXPECT_THAT(Sandbox::ReadFile(box.bulletins() + "/MARRY.ASC"), ::testing::AnyOfArray(anyMarried));

  std::vector<std::string> where = {
      "  Ann is sleeping in the LORD Inn.",
      "  Cid is up and about in the Realm.",
      "  Dee is in the Other Place visiting the Dark Cloak Tavern",
  };
  for (int n = 5; n <= 11; ++n) {
    where.push_back("  P" + std::to_string(n) + " is sleeping in the Fields.");
  }
  where.push_back("  Lee is hunting in the Forest.");
  where.push_back("  Max is sleeping in the Fields.");
  where.push_back(" ");
  EXPECT_EQ(Sandbox::ReadFile(box.bulletins() + "/WHERE.ASC"),
            Crlf(Join(PlainHeader(18, "WHERE ARE THEY?", false), where)));

  // Pages with their titles; no lock file left; the game's files untouched.
  const struct {
    const char* base;
    const char* title;
  } pages[] = {
      {"IGMS", "LORD IGMS INSTALLED"},
      {"MARRY", "MARRIAGE LISTING"},
      {"WHERE", "WHERE ARE THEY?"},
  };
  for (const auto& page : pages) {
    EXPECT_THAT(
        Sandbox::ReadFile(box.bulletins() + "/" + page.base + ".htm"),
        ::testing::StartsWith("<HTML>\r\n<TITLE> " + std::string(page.title) + " </TITLE>\r\n"));
  }
  std::vector<std::string> bulletinFiles;
  for (const auto& [name, bytes] : Sandbox::SnapshotOf(box.bulletins())) {
    bulletinFiles.push_back(name);
  }
  EXPECT_THAT(bulletinFiles, ElementsAreArray({"IGMS.ANS", "IGMS.ASC", "IGMS.htm", "MARRY.ANS",
                                               "MARRY.ASC", "MARRY.htm", "TOP.ANS", "TOP.ASC",
                                               "TOP.htm", "WHERE.ANS", "WHERE.ASC", "WHERE.htm"}));
  EXPECT_EQ(Sandbox::SnapshotOf(box.game()), gameBefore);
}

TEST(FileOrderRunTest, EmptyListsGiveTheirMessages) {
  Sandbox box;
  box.BuildGame(
      "[player]\nname = Ann\ndead = dead\nmarriedTo = 0\n"
      "[deleted]\n"
      "[file MARRAGE.DAT]\n| 2\n"
      "[file 3RDPARTY.DAT]\n| ; nothing installed yet\n");
  box.WriteConfig(FileOrderSlots(box));

  const RunResult result = box.Run();
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(Sandbox::ReadFile(box.bulletins() + "/IGMS.ASC"),
            Crlf(Join(PlainHeader(18, "IGMS INSTALLED", true),
                      {" ", "   Sad times, these.  No IGMs are installed.", " "})));
  EXPECT_EQ(Sandbox::ReadFile(box.bulletins() + "/MARRY.ASC"),
            Crlf(Join(PlainHeader(17, "MARRIAGE LISTING", true),
                      {" ", "   Sad times, these.  No one has made this list.", " "})));
  EXPECT_EQ(Sandbox::ReadFile(box.bulletins() + "/WHERE.ASC"),
            Crlf(Join(PlainHeader(18, "WHERE ARE THEY?", false),
                      {" ", "  It seems that everyone's dead.", " "})));
}

}  // namespace
}  // namespace veldrank::e2e
