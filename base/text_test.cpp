#include "base/text.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>

namespace veldrank {
namespace {

// Only A-Z and a-z change; digits, punctuation and high bytes stay.
TEST(AsciiCaseTest, OnlyAsciiLettersChange) {
  EXPECT_EQ(AsciiUpperCased("abz AZ 09 `@ \x84\xe9"), "ABZ AZ 09 `@ \x84\xe9");
  EXPECT_EQ(AsciiLowerCased("ABZ az 09 [\\] \x8e\xc9"), "abz az 09 [\\] \x8e\xc9");
  EXPECT_EQ(AsciiUpper('{'), '{');
  EXPECT_EQ(AsciiLower('@'), '@');
}

TEST(AsciiCaseTest, ComparesAndSearchesWithoutRegardToCase) {
  struct Case {
    std::string_view text, word;
    bool equal, contains;
  };
  const Case cases[] = {
      {"Player.Dat", "PLAYER.DAT", true, true},
      {"/bbs/VeldRank/veldrank", "VELDRANK", false, true},
      {"veldran", "VELDRANK", false, false},
      {"\xe9", "\xc9", false, false},  // high bytes are not letters
      {"anything", "", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(EqualIgnoringAsciiCase(c.text, c.word), c.equal);
    EXPECT_EQ(ContainsIgnoringAsciiCase(c.text, c.word), c.contains);
  }
}

TEST(TrimRightTest, RemovesOnlyTrailingBlanks) {
  EXPECT_EQ(TrimRight("  a b  "), "  a b");
  EXPECT_EQ(TrimRight("a\t"), "a\t");
  EXPECT_EQ(TrimRight("   "), "");
  EXPECT_EQ(TrimRight(""), "");
}

// The length is found eight characters at a time: it must be the one the
// plain search from the end gives, for every length and place of the last
// other character (a zero byte and bytes that differ from a blank in one bit
// among them).
TEST(TrimRightTest, LengthWithoutTrailingBlanksMatchesSearchFromTheEnd) {
  constexpr char kChars[] = {' ', ' ', ' ', 'a', '\0', '\xa0', '!', '0'};
  std::mt19937 random(20261225);
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kChars - 1);
  std::uniform_int_distribution<std::size_t> length(0, 40);
  for (int round = 0; round < 5000; ++round) {
    std::string text(length(random), ' ');
    for (char& c : text) c = kChars[pick(random)];
    // Often a long run of blanks at the end, across the eight-character steps.
    if (round % 2 == 0) text.append(length(random), ' ');
    const std::size_t last = text.find_last_not_of(' ');
    const std::size_t expected = last == std::string::npos ? 0 : last + 1;
    ASSERT_EQ(LengthWithoutTrailingBlanks(text), expected) << '"' << text << '"';
  }
}

}  // namespace
}  // namespace veldrank
