/*
 * Checks the operations of render/format.h by tables that pair each input with the exact text
 * expected. Number texts are tested both as a Text255 and as NumberDigits, and a larger run
 * compares them with texts built from std::to_string. The append tests start from a text that
 * already holds characters, often nearly 255 of them, so that the cut at the end of the room is
 * tested along with the layout. The tests share no state and may run in any order.
 */
#include "render/format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace veldrank {
namespace {

TEST(RepeatCharTest, GivesCountCopiesBetweenNoneAnd255) {
  struct Case {
    int count;
    std::size_t length;
  };
  // Counts lie on both sides of each limit: 254 and 255 are kept, 300 becomes 255, and everything
  // below 1 gives the empty text. The smallest int is included because negating it would overflow.
  const Case cases[] = {{-3, 0},     {0, 0},       {1, 1},
                        {254, 254},  {255, 255},   {300, 255},
                        {-32768, 0}, {32767, 255}, {std::numeric_limits<int>::min(), 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(Spaces(c.count).str(), std::string(c.length, ' ')) << c.count;
  }
  EXPECT_EQ(RepeatChar(3, '\b').str(), "\b\b\b");
  // A byte above 127 is a negative value where char is signed, and must still come out as the same
  // byte.
  EXPECT_EQ(RepeatChar(2, '\xC4').str(), "\xC4\xC4");
}

TEST(PadToWidthTest, GivesExactlyWidthCharacters) {
  struct Case {
    std::string text;
    std::uint8_t width;
    char fill;
    std::string expected;
  };
  // The width decides the length in both directions: 21 letters at width 15 lose six, and "ab" at
  // width 255, the largest a uint8_t holds, gains 253 fills.
  const Case cases[] = {
      {"Dead", 8, ' ', "Dead    "},
      {"ABCDEFGHIJKLMNOPQRSTU", 15, ' ', "ABCDEFGHIJKLMNO"},
      {"anything", 0, ' ', ""},
      {"", 3, '.', "..."},
      {"exact", 5, '.', "exact"},
      {std::string(300, 'x'), 255, ' ', std::string(255, 'x')},
      {"ab", 255, '-', "ab" + std::string(253, '-')},
  };
  for (const Case& c : cases) {
    // The unary plus turns the uint8_t width into an int, which the failure message would
    // otherwise print as a character.
    EXPECT_EQ(PadToWidth(c.text, c.width, c.fill).str(), c.expected) << c.text << "/" << +c.width;
  }
}

TEST(AppendColumnTest, AddsToTheTextUpToItsRoom) {
  struct Case {
    std::string text;
    std::string value;
    int width;
    std::string padded;
    std::string rightAligned;
  };
  // At width 4 the padded form cuts "123456" to four characters, while the right-aligned form
  // keeps it whole. In the last case only two characters of room are left: padding puts the value
  // first, so "12" fits and its blanks are lost, but right-aligning puts three blanks first, so
  // two of them fit and the value is lost.
  const Case cases[] = {
      {"ab", "12", 5, "ab12   ", "ab   12"},
      {"ab", "123456", 4, "ab1234", "ab123456"},
      {"", "", 3, "   ", "   "},
      {"ab", "12", 0, "ab", "ab12"},
      {std::string(253, 'x'), "12", 5, std::string(253, 'x') + "12", std::string(253, 'x') + "  "},
  };
  for (const Case& c : cases) {
    Text255 padded = c.text;
    AppendPadded(c.value, static_cast<std::uint8_t>(c.width), ' ', &padded);
    EXPECT_EQ(padded.str(), c.padded) << c.value << "/" << c.width;
    Text255 aligned = c.text;
    AppendRightAligned(c.value, c.width, &aligned);
    EXPECT_EQ(aligned.str(), c.rightAligned) << c.value << "/" << c.width;
  }
}

TEST(PadFromTest, CutsOrFillsTheEndOfTheText) {
  Text255 text = "ab12345";
  // The end is 2 + 3 = 5, so the seven characters are cut to five and no fill is added.
  PadFrom(2, 3, '.', &text);
  EXPECT_EQ(text.str(), "ab123");
  // The end is now 8, so three fills follow the five characters. The text is then 8 long, which
  // makes 9 the first position past its end.
  PadFrom(2, 6, '.', &text);
  EXPECT_EQ(text.str(), "ab123...");
  PadFrom(9, 4, '.', &text);  // past the end: nothing to pad
  EXPECT_EQ(text.str(), "ab123...");
}

TEST(NumberTextTest, GivesPlainAndGroupedDecimals) {
  struct Case {
    std::int32_t number;
    std::string plain;
    std::string grouped;
  };
  // The negative numbers with three or six digits catch a grouping that counts the sign as a digit
  // and gives "-,123". The smallest number has no positive counterpart in 32 bits, and its grouped
  // form is the longest: a sign, ten digits and three commas make 14.
  const Case cases[] = {
      {0, "0", "0"},
      {12, "12", "12"},
      {999, "999", "999"},
      {1000, "1000", "1,000"},
      {-123, "-123", "-123"},
      {-1234, "-1234", "-1,234"},
      {-123456, "-123456", "-123,456"},
      {-999999, "-999999", "-999,999"},
      {1000000, "1000000", "1,000,000"},
      {1234567, "1234567", "1,234,567"},
      {std::numeric_limits<std::int32_t>::max(), "2147483647", "2,147,483,647"},
      {std::numeric_limits<std::int32_t>::min(), "-2147483648", "-2,147,483,648"},
      // Each count of digits, at both ends.
      {9, "9", "9"},
      {10, "10", "10"},
      {99, "99", "99"},
      {100, "100", "100"},
      {-1000, "-1000", "-1,000"},
      {9999, "9999", "9,999"},
      {10000, "10000", "10,000"},
      {100000, "100000", "100,000"},
      {1000001, "1000001", "1,000,001"},
      {999999999, "999999999", "999,999,999"},
      {1000000000, "1000000000", "1,000,000,000"},
      {-1000000000, "-1000000000", "-1,000,000,000"},
      {-1, "-1", "-1"},
      {-10, "-10", "-10"},
      {-99, "-99", "-99"},
      {-999, "-999", "-999"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NumberText(c.number).str(), c.plain);
    EXPECT_EQ(GroupedNumber(c.number).str(), c.grouped);
    const NumberDigits plain = NumberDigits::Plain(c.number);
    const NumberDigits grouped = NumberDigits::Grouped(c.number);
    EXPECT_EQ(plain.view(), c.plain);
    EXPECT_EQ(plain.size(), static_cast<int>(c.plain.size()));
    EXPECT_EQ(grouped.view(), c.grouped);
    EXPECT_EQ(grouped.size(), static_cast<int>(c.grouped.size()));
  }
}

// Random numbers of every size and both signs, and each power of ten and its
// neighbours: the decimal text, and with commas every three digits from the
// right, as written into a buffer of their own.
TEST(NumberDigitsTest, RandomNumbersGiveTheirDecimalText) {
  // The fixed seed gives the same numbers on each run, so a failure can be repeated.
  std::mt19937 random(20261225);
  std::vector<std::int32_t> numbers;
  // The counter needs 64 bits: after 1000000000 it becomes 10000000000, which ends the loop but
  // does not fit an int32_t.
  for (std::int64_t power = 1; power <= 1000000000; power *= 10) {
    for (const std::int64_t n : {power - 1, power, power + 1}) {
      numbers.push_back(static_cast<std::int32_t>(n));
      numbers.push_back(static_cast<std::int32_t>(-n));
    }
  }
  for (int i = 0; i < 20000; ++i) {
    // A random magnitude of 1 to 31 bits.
    const auto bits = static_cast<int>(random() % 31) + 1;
    // Choosing the bit count first makes short numbers as likely as long ones. With 31 bits the
    // mask is 2147483647, so n is never negative and -n cannot overflow.
    const auto n = static_cast<std::int32_t>(random() & ((1u << bits) - 1));
    numbers.push_back(random() % 2 == 0 ? n : -n);
  }
  for (const std::int32_t n : numbers) {
    const std::string plain = std::to_string(n);
    std::string grouped = plain;
    const std::size_t digitsFrom = n < 0 ? 1 : 0;
    // Commas go in from the right, and `at` moves to the comma just inserted, where the digits
    // still to be grouped end. For "-1234567" the inserts are at 5 and at 2, giving "-1,234,567";
    // "-123" gets none, as its size 4 is not above 1 + 3.
    for (std::size_t at = grouped.size(); at > digitsFrom + 3; at -= 3) grouped.insert(at - 3, ",");
    // Exactly the promised room, with no terminator, so the returned count alone tells where the
    // text ends.
    char buffer[NumberDigits::kLongest];
    EXPECT_EQ(std::string(buffer, NumberDigits::WriteAt<false>(n, buffer)), plain);
    EXPECT_EQ(std::string(buffer, NumberDigits::WriteAt<true>(n, buffer)), grouped);
  }
}

TEST(NumberDigitsTest, AppendsUpToTheTextsRoomAndRightAligns) {
  // With room for a whole buffer behind the text, and with less.
  for (const std::size_t before : {200u, 239u, 240u, 241u, 250u, 255u}) {
    // The number takes 14 characters: after 241 it just fits, after 250 only "-2,14" does, and
    // after 255 nothing.
    Text255 text = std::string(before, 'x');
    NumberDigits::Grouped(std::numeric_limits<std::int32_t>::min()).AppendTo(&text);
    const std::string expected = std::string(before, 'x') + "-2,147,483,648";
    EXPECT_EQ(text.str(), expected.substr(0, 255)) << before;
  }
  struct Case {
    std::int32_t number;
    int width;
    std::string aligned;
  };
  const Case cases[] = {
      {1234, 7, "  1,234"}, {1234, 5, "1,234"}, {1234, 2, "1,234"}, {-5, 0, "-5"}, {0, 3, "  0"}};
  for (const Case& c : cases) {
    Text255 text = "ab";
    AppendRightAligned(NumberDigits::Grouped(c.number), c.width, &text);
    EXPECT_EQ(text.str(), "ab" + c.aligned) << c.number << "/" << c.width;
  }
}

// Blanks, the piece before, the digits and the piece after, as four appends
// would make them, wherever the text's room ends: in one write for short
// pieces and widths, and for long ones too.
TEST(NumberDigitsTest, NumberColumnsAreTheirPiecesAppendedInTurn) {
  struct Case {
    std::int32_t number;
    int width;
    std::string before;
    std::string after;
  };
  // Width 32 is the widest that is written in one go; width 33 and the pieces of six characters
  // take the path of separate appends. The pieces of one and three characters reach the other
  // branches of the short copy.
  const Case cases[] = {{1234, 7, "", "`%"},     {-2147483647 - 1, 17, "`!", "`6"},
                        {5, 11, "`%", "   "},    {1234567, 2, "", ""},
                        {0, 32, "`0`%", "`%`%"}, {42, 33, "", "`%"},
                        {42, 8, "`!`@`#", "`%"}, {-7, 8, "`%", "`!    "},
                        {9, 5, "x", "abc"},      {-12, 4, "abc", "z"}};
  for (const Case& c : cases) {
    const NumberDigits digits = NumberDigits::Grouped(c.number);
    // The comparison comes first because a negative difference would turn into a huge string
    // length. The width covers blanks and digits only: -7 at width 8 gets six blanks, however long
    // the pieces are.
    const std::string blanks(c.width > digits.size() ? c.width - digits.size() : 0, ' ');
    const std::string column = blanks + c.before + std::string(digits.view()) + c.after;
    // The free room goes from 75 characters down to none, and the longest column here has 40, so
    // the cut falls at every place inside each column.
    for (std::size_t before = 180; before <= 255; ++before) {
      Text255 text = std::string(before, 'x');
      AppendNumberColumn(digits, c.width, c.before, c.after, &text);
      EXPECT_EQ(text.str(), (std::string(before, 'x') + column).substr(0, 255))
          << c.number << "/" << c.width << "/" << before;
    }
  }
}

// A piece of up to four characters is copied by moves that overlap: each
// length gives the piece's own characters in order and writes nothing past.
TEST(NumberDigitsTest, ShortPiecesAreCopiedWholeAndNoFurther) {
  const std::string_view pieces[] = {"", "a", "ab", "abc", "abcd"};
  for (const std::string_view piece : pieces) {
    char room[8];
    // The dots make a write past the piece visible, which the returned end alone would not show.
    std::memset(room, '.', sizeof room);
    const char* const end = format_internal::CopyShortPiece(piece, room);
    EXPECT_EQ(end, room + piece.size());
    EXPECT_EQ(std::string(room, sizeof room),
              std::string(piece) + std::string(sizeof room - piece.size(), '.'));
  }
}

TEST(UpperCaseTest, ChangesOnlyAToZ) {
  // The neighbours of a-z ("`" and "{") and 8-bit letters stay as they are.
  EXPECT_EQ(UpperCase("setup `az{ 09 \x84\xE4 SeTuP").str(), "SETUP `AZ{ 09 \x84\xE4 SETUP");
  EXPECT_EQ(UpperCase(std::string(300, 'q')).str(), std::string(255, 'Q'));
}

TEST(SemicolonTest, SplitsAtTheFirstSemicolon) {
  struct Case {
    std::string text;
    std::string before;
    std::string after;
  };
  // Without a semicolon the whole text counts as the part after it, so an empty first part does
  // not tell "abc" from ";abc". Later semicolons stay in the second part.
  const Case cases[] = {
      {"TOPGOLD.RHP;C:\\BBS\\BULL\\GOLD", "TOPGOLD.RHP", "C:\\BBS\\BULL\\GOLD"},
      {"a;b;c", "a", "b;c"},
      {"abc", "", "abc"},
      {";", "", ""},
      {"x;", "x", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BeforeSemicolon(c.text).str(), c.before) << c.text;
    EXPECT_EQ(AfterSemicolon(c.text).str(), c.after) << c.text;
  }
}

}  // namespace
}  // namespace veldrank
