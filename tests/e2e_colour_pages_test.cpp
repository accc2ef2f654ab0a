// Colour web pages written by the built program: slot 20's text chooses them
// (every text but "HTML COLOUR" keeps the plain page), the exact bytes of one,
// and every colour page written here, over the demo and every fixture, passing
// the Nu Html Checker. The checker's test is skipped, saying so, where Java or
// vnu.jar is missing, and fails instead when CI is set.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "testing/nu_html_checker.h"
#include "testing/temp_dir.h"
#include "tests/bulletin_texts.h"
#include "tests/e2e/harness.h"
#include "tests/e2e/terminal_session.h"

namespace veldrank::e2e {
namespace {

using ::testing::StartsWith;

Slots RankingsWithPages(const Sandbox& box, bool html, const std::string& text) {
  Slots slots = DefaultSlots(box.game());
  slots[0] = {true, box.bulletins() + "/TOP"};
  slots[20] = {html, text};
  return slots;
}

std::string Span(const std::string& colour, const std::string& text) {
  return "<span class=\"f" + colour + "\">" + text + "</span>";
}

TEST(ColourPagesRunTest, SlotTwentysTextChoosesThePage) {
  enum class Page { kNone, kPlain, kColour };
  const struct Case {
    bool flag;
    const char* text;
    Page page;
  } cases[] = {
      {true, "HTML COLOUR", Page::kColour}, {true, "html colour", Page::kColour},
      {true, "Html Colour", Page::kColour}, {true, "HTML TRUE", Page::kPlain},
      {true, "HTML FALSE", Page::kPlain},   {true, "HTML COLOR", Page::kPlain},
      {true, "HTML COLOUR ", Page::kPlain}, {true, " HTML COLOUR", Page::kPlain},
      {true, "COLOUR", Page::kPlain},       {true, "", Page::kPlain},
      {false, "HTML COLOUR", Page::kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.flag ? "TRUE " : "FALSE ") + "\"" + c.text + "\"");
    Sandbox box;
    box.BuildGame(Fixture("player_rankings"));
    box.WriteConfig(RankingsWithPages(box, c.flag, c.text));
    const RunResult result = box.Run();
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.Lines().back() == "  VELDRANK has created/updated your HTML Bulletin Files. ",
              c.page != Page::kNone);
    const Snapshot files = Sandbox::SnapshotOf(box.bulletins());
    ASSERT_EQ(files.count("TOP.htm"), c.page == Page::kNone ? 0u : 1u);
    if (c.page == Page::kColour) {
      EXPECT_THAT(files.at("TOP.htm"), StartsWith("<!DOCTYPE html>\r\n"));
    } else if (c.page == Page::kPlain) {
      // The plain page, byte for byte: the .ASC file in a block.
      EXPECT_EQ(files.at("TOP.htm"),
                "<HTML>\r\n<TITLE> PLAYER RANKINGS </TITLE>\r\n<BODY>\r\n \r\n<PRE>\r\n" +
                    files.at("TOP.ASC") + "</PRE>\r\n \r\n</BODY>\r\n</HTML>\r\n");
    }
  }
}

TEST(ColourPagesRunTest, WritesThePlayerRankingsPage) {
  Sandbox box;
  box.BuildGame(Fixture("player_rankings"));
  box.WriteConfig(RankingsWithPages(box, true, "HTML COLOUR"));
  ASSERT_EQ(box.Run().exitCode, 0);
  std::vector<std::string> page = {
      "<!DOCTYPE html>",
      "<html lang=\"en\">",
      "<head>",
      "<meta charset=\"utf-8\">",
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">",
      "<title>PLAYER RANKINGS</title>",
      "<style>",
      "html { background: #000000; -webkit-text-size-adjust: 100%; text-size-adjust: 100%; }",
      "body { margin: 0; }",
      "pre { box-sizing: border-box; width: 80.5ch; max-width: 100%; margin: 1em auto; padding: 0;",
      "  font-family: \"DejaVu Sans Mono\", Consolas, Menlo, \"Liberation Mono\",",
      "    \"Noto Sans Mono\", \"Courier New\", monospace;",
      "  font-size: 1.9vw; line-height: 1.125; color: #AAAAAA; background: #000000;",
      "  white-space: pre-wrap; white-space: break-spaces; word-break: break-all; }",
      "@media (min-width: 842px) { pre { font-size: 16px; } }",
      ".f0 { color: #000000; }",
      ".f1 { color: #0000AA; }",
      ".f2 { color: #00AA00; }",
      ".f3 { color: #00AAAA; }",
      ".f4 { color: #AA0000; }",
      ".f5 { color: #AA00AA; }",
      ".f6 { color: #AA5500; }",
      ".f7 { color: #AAAAAA; }",
      ".f8 { color: #555555; }",
      ".f9 { color: #5555FF; }",
      ".f10 { color: #55FF55; }",
      ".f11 { color: #55FFFF; }",
      ".f12 { color: #FF5555; }",
      ".f13 { color: #FF55FF; }",
      ".f14 { color: #FFFF55; }",
      ".f15 { color: #FFFFFF; }",
      ".b1 { background: #0000AA; }",
      ".b2 { background: #00AA00; }",
      ".b3 { background: #00AAAA; }",
      ".b4 { background: #AA0000; }",
      ".b5 { background: #AA00AA; }",
      ".b6 { background: #AA5500; }",
      ".b7 { background: #AAAAAA; }",
      "</style>",
      "</head>",
      "<body>",
      "<pre>",
      // Light grey before the first code; each colour stays into the next line.
      Span("7", " "),
      Span("7", std::string(17, ' ')) + Span("15", "Legend of the Red Dragon - ") +
          Span("13", "WARRIORS RANKINGS"),
      Span("13", std::string(24, ' ')) + Span("14", "VeldRank v2.30 ") + Span("15", "by ") +
          Span("11", "the VeldRank developers"),
      Span("11", " "),
      Span("14", "    NAME                  EXPERIENCE      LEVEL   MASTERED  STATUS  TRAVEL"),
      Span("10", kSeparator),
      Span("13", "F ") + Span("9", "T ") + Span("6", "Ann" + std::string(23, ' ')) +
          Span("15", "1,234,567     12        T     Alive    ") + Span("10", "Horse  "),
      Span("15", "  ") + Span("6", "Bob" + std::string(29, ' ')) +
          Span("15", "500      3    none      ") + Span("12", "Dead     ") + Span("15", "On Foot"),
      Span("15", " "),
      "</pre>",
      "</body>",
      "</html>",
  };
  EXPECT_EQ(Sandbox::ReadFile(box.bulletins() + "/TOP.htm"), Crlf(page));
  // The pair is the same as with plain pages.
  Sandbox plain;
  plain.BuildGame(Fixture("player_rankings"));
  plain.WriteConfig(RankingsWithPages(plain, true, "HTML TRUE"));
  ASSERT_EQ(plain.Run().exitCode, 0);
  for (const char* name : {"TOP.ANS", "TOP.ASC"}) {
    EXPECT_EQ(Sandbox::ReadFile(box.bulletins() + "/" + name),
              Sandbox::ReadFile(plain.bulletins() + "/" + name))
        << name;
  }
}

// SETUP's HTML question answered C: the screen says so, VELDRANK.CFG gets the
// flag and "HTML COLOUR", the menu shows that text, and the next batch run
// writes colour pages.
TEST(ColourPagesRunTest, SetupsCAnswerTurnsColourPagesOn) {
  Sandbox box;
  box.BuildGame(Fixture("player_rankings"));
  Slots slots = RankingsWithPages(box, false, "HTML FALSE");
  slots[19].path = "Ezycom";  // so that leaving without a change would save nothing
  box.WriteConfig(slots);
  TerminalSession session(box.program(), {"SETUP"}, box.elsewhere());
  const std::string menuPrompt = "Your choice [E]>>>---> ";
  ASSERT_TRUE(session.WaitFor(menuPrompt));
  session.PressKeys("h");
  ASSERT_TRUE(session.WaitFor("(y/N) : "));
  session.PressKeys("c");
  ASSERT_TRUE(session.WaitFor("screen in 3 seconds."));
  ASSERT_TRUE(session.WaitFor(menuPrompt));
  session.PressKeys("e");
  EXPECT_EQ(session.WaitForExit(), 0);

  const std::vector<std::string> screen = ScreenLines(session.output());
  const std::vector<std::string> question = {
      "  By default, VELDRANK.EXE will NOT create HTML Bulletins. ",
      "  Pressing the ENTER or N keys is processed as a NO response. ",
      "  Pressing C creates them in colour, as your callers see the bulletins. ",
      "",
      "  Do you want VELDRANK to create HTML Bulletins? (y/N) :  COLOUR",
      "",
      "  As requested, Veldrank will create HTML Bulletin Files in colour.",
  };
  EXPECT_NE(std::search(screen.begin(), screen.end(), question.begin(), question.end()),
            screen.end())
      << ::testing::PrintToString(screen);
  EXPECT_NE(
      std::find(screen.begin(), screen.end(), "    (H) Create HTML Bulletins? :  HTML COLOUR"),
      screen.end());
  slots[20] = {true, "HTML COLOUR"};
  for (char& c : slots[9].path) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(Sandbox::ReadFile(box.configPath()), ConfigText(slots))
      << "the menu upper-cases the game's folder";

  ASSERT_EQ(box.Run().exitCode, 0);
  EXPECT_THAT(Sandbox::ReadFile(box.bulletins() + "/TOP.htm"), StartsWith("<!DOCTYPE html>"));
}

// Every bulletin and the demo's scripts, with RemoteAccess pause codes, over
// the demo and each fixture: every page passes the checker with no error.
TEST(ColourPagesRunTest, EveryColourPagePassesTheNuHtmlChecker) {
  std::string error;
  const std::optional<std::vector<std::string>> checker = testing::FindNuHtmlChecker(&error);
  ASSERT_TRUE(error.empty()) << error;
  if (!checker) {
    if (testing::RunningInCi()) FAIL() << testing::kNoNuHtmlChecker;
    GTEST_SKIP() << testing::kNoNuHtmlChecker;
  }

  TempDir pages;
  std::vector<std::string> games = {"demo"};
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(VELDRANK_SOURCE_DIR) + "/tests/fixtures")) {
    games.push_back(entry.path().stem().string());
  }
  std::vector<std::string> files;
  for (const std::string& game : games) {
    Sandbox box;
    if (game == "demo") {
      AddDemoGameAndScripts(box);
    } else {
      box.BuildGame(Fixture(game));
      AddDemoScripts(box);
    }
    Slots slots = EverySlot(box);
    slots[20] = {true, "HTML COLOUR"};
    box.WriteConfig(slots);
    ASSERT_EQ(box.Run().exitCode, 0) << game;
    for (const auto& [name, bytes] : Sandbox::SnapshotOf(box.bulletins())) {
      if (!name.ends_with(".htm")) continue;
      EXPECT_THAT(bytes, StartsWith("<!DOCTYPE html>")) << game << " " << name;
      files.push_back(pages / (game + "_").append(name));
      Sandbox::WriteFile(files.back(), bytes);
    }
  }
  // Eleven built-in bulletins and three scripts in each game.
  EXPECT_EQ(files.size(), 14 * games.size());
  // A page with one error, to show that the checker ran over the list.
  const std::string control = pages / "control.htm";
  Sandbox::WriteFile(control, "<!DOCTYPE html><html lang=\"en\"><title>T</title><p><p></b>");
  files.push_back(control);

  const testing::ChildRun run = testing::RunNuHtmlChecker(*checker, files, pages / "checker.txt");
  ASSERT_TRUE(run.finished) << "the checker did not end in time";
  std::vector<std::string> errors;
  std::stringstream output(run.output);
  for (std::string line; std::getline(output, line);) {
    if (!line.empty()) errors.push_back(line);
  }
  ASSERT_EQ(errors.size(), 1u) << run.output;
  EXPECT_THAT(errors[0], ::testing::HasSubstr("control.htm"));
  EXPECT_EQ(run.exitCode, 1);
}

}  // namespace
}  // namespace veldrank::e2e
