#include "base/bounded_text.h"

#include <gtest/gtest.h>

#include <string>

namespace veldrank {
namespace {

TEST(BoundedTextTest, CutsSilentlyAtItsLength) {
  EXPECT_EQ(Text255(std::string(300, 'a')).size(), 255u);
  EXPECT_EQ(ConfigPath(std::string(101, 'p')).str(), std::string(100, 'p'));
  EXPECT_EQ(DisplayName(std::string(29, 'n')).size(), 28u);
  EXPECT_EQ(GameName("exactly twenty chars").str(), "exactly twenty chars");

  GameName name(std::string(18, 'x'));
  name += "abc";
  EXPECT_EQ(name.str(), std::string(18, 'x') + "ab");
  name += 'z';
  EXPECT_EQ(name.size(), 20u);
  EXPECT_EQ((DisplayName("ab") + std::string(40, 'c')).str(), "ab" + std::string(26, 'c'));
}

TEST(BoundedTextTest, RepeatsCutsAndEmptiesInPlace) {
  GameName name("abc");
  name.append(5, '.');
  EXPECT_EQ(name.str(), "abc.....");
  name.append(100, '-');
  EXPECT_EQ(name.str(), "abc....." + std::string(12, '-'));
  name.append(1, '+');
  EXPECT_EQ(name.size(), 20u);
  name.truncate(2);
  EXPECT_EQ(name.str(), "ab");
  name.truncate(10);
  EXPECT_EQ(name.str(), "ab");
  name.clear();
  EXPECT_TRUE(name.empty());
}

TEST(BoundedTextTest, KeepsEightBitAndNulBytes) {
  const std::string bytes("\x00\xC4\xFF", 3);
  EXPECT_EQ(Text255(bytes).str(), bytes);
}

}  // namespace
}  // namespace veldrank
