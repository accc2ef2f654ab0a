#include "render/colour.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace veldrank {
namespace {

struct RenderCase {
  std::string input;
  std::string ansi;
  std::string plain;
};

class RenderTest : public testing::TestWithParam<RenderCase> {};

TEST_P(RenderTest, GivesAnsiAndPlainLine) {
  const RenderCase& c = GetParam();
  EXPECT_EQ(RenderAnsi(c.input).str(), c.ansi);
  EXPECT_EQ(RenderPlain(c.input).str(), c.plain);
}

INSTANTIATE_TEST_SUITE_P(
    RenderLines, RenderTest,
    testing::Values(
        RenderCase{"", "", ""},
        RenderCase{"Nothing to change, 42 = 6*7!", "Nothing to change, 42 = 6*7!",
                   "Nothing to change, 42 = 6*7!"},
        RenderCase{"`%Hello `0World", "\033[1;37mHello \033[1;32mWorld", "Hello World"},
        // A backtick with a non-code character: both go in ANSI, only the backtick in plain.
        RenderCase{"`x", "", "x"}, RenderCase{"``1A", "1A", "A"}, RenderCase{"``", "", ""},
        RenderCase{"`B", "", ""}, RenderCase{"`b", "", ""}, RenderCase{"50%`", "50%", "50%"},
        // Tildes: left alone in ANSI, sequences removed in plain, letter in either case.
        RenderCase{"a~Zb", "a~Zb", "ab"}, RenderCase{"~c01x", "~c01x", "x"},
        RenderCase{"x~", "x~", "x"}, RenderCase{"~~B12", "~~B12", "2"},
        // A tilde sequence in the text swallows part of a code's tilde form.
        RenderCase{"~X`1ab", "~X\033[0;34mab", "01ab"},
        // 8-bit characters pass unchanged.
        RenderCase{"\xC4\xC4`4\xB3\x01", "\xC4\xC4\033[0;31m\xB3\x01", "\xC4\xC4\xB3\x01"},
        RenderCase{"`1`2`3`4`5`6`7`8`9`0`!`@`#`$`%",
                   "\033[0;34m\033[0;32m\033[0;36m\033[0;31m\033[0;35m\033[0;33m\033[0;37m"
                   "\033[1;30m\033[1;34m\033[1;32m\033[1;36m\033[1;31m\033[1;35m\033[1;33m"
                   "\033[1;37m",
                   ""}));

TEST(ColourNumberOfTest, GivesTheCodesColourAndNothingForOtherCharacters) {
  const std::string codes = "1234567890!@#$%";
  for (std::size_t i = 0; i < codes.size(); ++i) {
    EXPECT_EQ(ColourNumberOf(codes[i]), static_cast<int>(i) + 1) << codes[i];
  }
  for (char c : std::string("aABb` ~^&*\xB0") + '\0') {
    EXPECT_EQ(ColourNumberOf(c), std::nullopt) << int(c);
  }
}

TEST(ToTildeCodesTest, ReplacesCodesDropsBAndLoneBackticks) {
  EXPECT_EQ(ToTildeCodes("`%a`Bb`bc`xd``1`").str(), "~C0Fabcxd~C01");
}

TEST(StripTildeCodesTest, RemovesAsManyCharactersAsTheLetterCalls) {
  struct Case {
    std::string input;
    std::string expected;
  };
  const Case cases[] = {
      {"~B12345", "2345"},   {"~b12345", "2345"}, {"~C12345", "345"}, {"~F12345", "2345"},
      {"~W12345", "12345"},  {"~X12345", "345"},  {"~Y12345", "345"}, {"~z12345", "12345"},
      {"~A12345", "A12345"}, {"ab~", "ab"},       {"~C1", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(StripTildeCodes(c.input).str(), c.expected) << c.input;
}

TEST(RenderCutTest, AnsiSequenceIsCutInTheMiddleAt255) {
  const std::string text = std::string(250, 'a') + "`1";
  EXPECT_EQ(RenderAnsi(text).str(), std::string(250, 'a') + "\033[0;3");
}

TEST(RenderCutTest, OnlyTheFirst255CharactersAreRendered) {
  // The code starting at the 255th character loses its code character.
  const std::string text = std::string(254, 'a') + "`1" + std::string(50, 'b');
  EXPECT_EQ(RenderAnsi(text).str(), std::string(254, 'a'));
  EXPECT_EQ(RenderPlain(text).str(), std::string(254, 'a'));
  EXPECT_EQ(RenderAnsi(std::string(300, 'z')).str(), std::string(255, 'z'));
}

TEST(RenderCutTest, PlainRenderingOfAFullLineWithCodesLosesItsEnd) {
  // Each "`1a" grows to "~C01a" before the codes go: only 51 of the 85 letters stay.
  std::string text;
  for (int i = 0; i < 85; ++i) text += "`1a";
  ASSERT_EQ(text.size(), 255u);
  EXPECT_EQ(RenderPlain(text).str(), std::string(51, 'a'));

  // A tilde form cut by the limit is removed as far as it stands.
  EXPECT_EQ(ToTildeCodes(std::string(253, 'a') + "`1").str(), std::string(253, 'a') + "~C");
  EXPECT_EQ(RenderPlain(std::string(253, 'a') + "`1").str(), std::string(253, 'a'));
}

TEST(RenderCutTest, PlainRenderingKeepsWhatFitsBesideTheGrownCodes) {
  // "`1" grows by two characters: the text still fits in 255, or loses "`xb".
  struct Case {
    std::string text;
    std::string plain;
  };
  const Case cases[] = {
      {"`1" + std::string(248, 'a') + "`xb", std::string(248, 'a') + "xb"},
      {"`1" + std::string(249, 'a') + "`xb", std::string(249, 'a') + "x"},
      {"`1" + std::string(250, 'a') + "`xb", std::string(250, 'a')},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RenderPlain(c.text).str(), c.plain) << c.text.size();
  }
}

TEST(AppendRenderingTest, AddsToWhatTheLineHoldsAndCutsOnlyItsOwnPart) {
  std::string line = "row: ";
  AppendAnsi("`%a", &line);
  AppendPlain("`%b~Zc", &line);
  EXPECT_EQ(line, "row: \033[1;37mabc");

  line = std::string(300, '-');
  AppendAnsi(std::string(300, 'z'), &line);
  EXPECT_EQ(line, std::string(300, '-') + std::string(255, 'z'));
  AppendPlain(std::string(300, 'y'), &line);
  EXPECT_EQ(line.size(), 300u + 255u + 255u);

  Text255 text(std::string(250, 'x'));
  AppendPlain("`1abcdefg", &text);
  EXPECT_EQ(text.str(), std::string(250, 'x') + "abcde");
}

// The one-pass rendering gives the bytes of the two renderings, whichever way
// the text takes; it says the plain line stands as it is only when its pass
// saw every byte of it.
TEST(AppendAnsiAndPlainTest, GivesBothRenderingsAndTellsWhenThePlainLineStandsAsItIs) {
  struct Case {
    std::string text;
    bool asItStands;
  };
  std::string manyCodes;
  for (int i = 0; i < 40; ++i) manyCodes += "`1ab";
  std::string fullOfCodes;
  for (int i = 0; i < 85; ++i) fullOfCodes += "`1a";
  const Case cases[] = {
      {"", true},
      {"`%Hello `0World `x`B`b", true},
      {"50%`", true},
      // The two renderings read a backtick after a backtick apart.
      {"``1A", false},
      {"``", false},
      // Tilde sequences, also one right after a backtick.
      {"a~Zb", false},
      {"`~Zb", false},
      {"~X`1ab", false},
      // Bytes that a page escapes or a reader takes as a line's end.
      {"\xC4\xC4`4\xB3\x01", false},
      {"`\xC4"
       "a",
       false},
      {"A<B&C", false},
      {"`<b", false},
      {"a\rb\nc\x1A", false},
      // The ANSI line cut inside a sequence, the plain line whole.
      {std::string(250, 'a') + "`1", true},
      {manyCodes, true},
      {std::string(254, 'a') + "`1" + std::string(50, 'b'), true},
      {std::string(300, 'z'), true},
      // The plain line just fits beside the grown codes, or loses its end.
      {"`1" + std::string(248, 'a') + "`xb", true},
      {"`1" + std::string(249, 'a') + "`xb", false},
      {fullOfCodes, false},
  };
  for (const Case& c : cases) {
    std::string ansi = "ansi: ";
    std::string plain = "plain: ";
    EXPECT_EQ(AppendAnsiAndPlain(c.text, &ansi, &plain), c.asItStands) << c.text;
    EXPECT_EQ(ansi, "ansi: " + RenderAnsi(c.text).str()) << c.text;
    EXPECT_EQ(plain, "plain: " + RenderPlain(c.text).str()) << c.text;
    // A plain line that stands as it is comes with an ANSI line without breaks.
    if (c.asItStands) {
      EXPECT_EQ(ansi.find_first_of("\r\n\x1A"), std::string::npos) << c.text;
    }
  }
}

// The renderings of a row, each by its own pass, and what both forms of the
// one pass (16 bytes at a time, and from the row's marks) make of it: the
// same lines, each with its CR LF, and the same answer, which is given back.
bool ExpectBothFormsGiveTheRenderings(const std::string& row, RowRenderings* blocks,
                                      RowRenderings* marks) {
  std::string ansi;
  std::string plain;
  const bool asItStands = AppendAnsiAndPlain(row, &ansi, &plain);
  EXPECT_EQ(ansi, RenderAnsi(row).str()) << row;
  EXPECT_EQ(plain, RenderPlain(row).str()) << row;
  EXPECT_EQ(blocks->Make(row), asItStands) << row;
  EXPECT_EQ(marks->MakeByMarksForTesting(row), asItStands) << row;
  for (const RowRenderings* lines : {blocks, marks}) {
    EXPECT_EQ(lines->ansiLine(), ansi + "\r\n") << row;
    EXPECT_EQ(lines->plainLine(), plain + "\r\n") << row;
  }
  return asItStands;
}

// Both forms of the one pass (16 bytes at a time, and from the row's marks)
// give every row the two renderings' own lines, each with its CR LF, and the
// same answer, also for a row right after a longer one; rows of any length
// with codes, backticks, tildes and escaped bytes anywhere, and rows whose
// every byte is in the common range, with and without markup.
TEST(RowRenderingsTest, BothFormsGiveTheRenderingsLinesWithTheirEnds) {
  std::mt19937 random(1225);
  for (const std::string alphabet : {"ab `1%B~<&\xC4\x1A", "ab `1%Bx}", "ab `1%B&"}) {
    RowRenderings blocks;
    RowRenderings marks;
    for (int round = 0; round < 4000; ++round) {
      const std::size_t size = round < 300 ? static_cast<std::size_t>(round) : random() % 300;
      std::string row;
      for (std::size_t i = 0; i < size; ++i) row += alphabet[random() % alphabet.size()];
      ExpectBothFormsGiveTheRenderings(row, &blocks, &marks);
    }
  }
}

// The character after a backtick, at every place before, on and after the
// edge of 16 bytes, in a row with no other special byte: one that the plain
// line keeps (a page escapes some of them), a tilde, a backtick, a code, "B".
TEST(RowRenderingsTest, TheCharacterAfterABacktickAtEveryPlace) {
  RowRenderings blocks;
  RowRenderings marks;
  for (const char after : {'~', '<', '&', '\xC4', '\x1A', '`', '1', 'B', 'x'}) {
    for (std::size_t codes = 0; codes < 3; ++codes) {
      for (std::size_t before = 0; before < 40; ++before) {
        std::string row;
        for (std::size_t i = 0; i < codes; ++i) row += "`%";
        row += std::string(before, 'a') + '`' + after + "bc";
        const bool asItStands = ExpectBothFormsGiveTheRenderings(row, &blocks, &marks);
        EXPECT_EQ(asItStands, after == '1' || after == 'B' || after == 'x') << row;
      }
    }
  }
}

// The end of a row at every place before, on and after the edge of 16 bytes:
// a row that ends in a backtick (removed), a code, a backtick pair, a "B" or a
// character the plain line keeps, after plain text or after a code.
TEST(RowRenderingsTest, TheEndOfARowAtEveryPlace) {
  RowRenderings blocks;
  RowRenderings marks;
  for (const std::string_view ending : {"", "`", "`1", "``", "`B", "`x", "a`"}) {
    for (const std::string_view before : {"", "`%"}) {
      for (std::size_t length = 0; length < 40; ++length) {
        const std::string row =
            std::string(before) + std::string(length, 'a') + std::string(ending);
        ExpectBothFormsGiveTheRenderings(row, &blocks, &marks);
      }
    }
  }
}

}  // namespace
}  // namespace veldrank
