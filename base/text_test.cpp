#include "base/text.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace veldrank
