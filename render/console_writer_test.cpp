#include "render/console_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/recording_console.h"

namespace veldrank {
namespace {

using Piece = RecordingConsole::Piece;
constexpr int kStart = RecordingConsole::kStartColour;

struct WriteCase {
  std::string text;
  std::vector<Piece> pieces;
  int colourAfter;
};

class WriteColourTest : public testing::TestWithParam<WriteCase> {};

TEST_P(WriteColourTest, WritesPiecesInTheColourInForce) {
  const WriteCase& c = GetParam();
  RecordingConsole console;
  WriteColour(console, c.text);
  EXPECT_EQ(console.pieces, c.pieces);
  EXPECT_EQ(console.colour, c.colourAfter);
  EXPECT_TRUE(console.lines.empty());
  EXPECT_EQ(console.restores, 0);
}

INSTANTIATE_TEST_SUITE_P(
    ColourTexts, WriteColourTest,
    testing::Values(WriteCase{"", {}, kStart}, WriteCase{"plain", {{kStart, "plain"}}, kStart},
                    WriteCase{"`%Done", {{15, "Done"}}, 15},
                    WriteCase{
                        "  `@ERROR:  `%That is an invalid directory!",
                        {{kStart, "  "}, {12, "ERROR:  "}, {15, "That is an invalid directory!"}},
                        15},
                    WriteCase{"abc`", {{kStart, "abc"}}, kStart}, WriteCase{"`x`2y", {{2, "y"}}, 2},
                    // A dropped pair joins the text on both sides into one piece.
                    WriteCase{"ab`xcd`1ef", {{kStart, "abcd"}, {1, "ef"}}, 1},
                    WriteCase{"``1A", {{kStart, "1A"}}, kStart}, WriteCase{"`B`b", {}, kStart},
                    WriteCase{"`0", {}, 10},
                    WriteCase{"a~Zb\xB3", {{kStart, "a~Zb\xB3"}}, kStart}));

TEST(WriteColourTest, ColourStaysForTheNextWrite) {
  RecordingConsole console;
  console.colour = 4;
  WriteColour(console, "red");
  WriteColour(console, "`%Done");
  WriteColour(console, " more");
  EXPECT_EQ(console.pieces, (std::vector<Piece>{{4, "red"}, {15, "Done"}, {15, " more"}}));
}

TEST(WriteColourTest, WritesOnlyTheFirst255Characters) {
  RecordingConsole console;
  WriteColour(console, std::string(300, 'a'));
  EXPECT_EQ(console.current, std::string(255, 'a'));
}

TEST(WriteColourLineTest, EndsTheLineAfterTheText) {
  RecordingConsole console;
  WriteColourLine(console, "`0");
  WriteColourLine(console, "");
  WriteColourLine(console, "`$Hi");
  EXPECT_EQ(console.pieces, (std::vector<Piece>{{10, "\n"}, {10, "\n"}, {14, "Hi"}, {14, "\n"}}));
  EXPECT_EQ(console.lines, (std::vector<std::string>{"", "", "Hi"}));
}

TEST(BlankLinesTest, WritesCountLineEnds) {
  for (int count : {0, 2, 255}) {
    RecordingConsole console;
    BlankLines(console, static_cast<std::uint8_t>(count));
    EXPECT_EQ(console.lines, std::vector<std::string>(count, ""));
    EXPECT_TRUE(console.current.empty());
  }
}

TEST(YesNoTextTest, IsThreeCharactersEitherWay) {
  EXPECT_EQ(YesNoText(true), "Yes");
  EXPECT_EQ(YesNoText(false), "No ");
}

}  // namespace
}  // namespace veldrank
