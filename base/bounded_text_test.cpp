#include "base/bounded_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>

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

TEST(BoundedTextTest, ShortTextsAndBuffersAreAppendedUpToTheRoom) {
  // A short bounded text, with its whole room behind the text and without.
  for (const std::size_t before : {0u, 200u, 235u, 236u, 240u, 255u}) {
    Text255 text = std::string(before, 'x');
    text += DisplayName("`6Grendel the Bold");
    EXPECT_EQ(text.str(), (std::string(before, 'x') + "`6Grendel the Bold").substr(0, 255))
        << before;
  }
  GameName name("ab");
  name += GameName("cdefghijklmnopqrstuvwxyz");
  EXPECT_EQ(name.str(), "abcdefghijklmnopqrst");

  const char buffer[Text255::kShortCopy] = {'1', '2', '3', '4', '5', '6', '7', '8',
                                            '9', '0', 'a', 'b', 'c', 'd', 'e', 'f'};
  for (const std::size_t before : {0u, 239u, 240u, 250u}) {
    Text255 text = std::string(before, 'x');
    text.AppendShort(buffer, 7);
    EXPECT_EQ(text.str(), (std::string(before, 'x') + "1234567").substr(0, 255)) << before;
  }
  GameName shortText("abcdefghijklmnopq");
  shortText.AppendShort(buffer, 16);
  EXPECT_EQ(shortText.str(), "abcdefghijklmnopq123");
}

// What a writer puts in place, or where the room is short through a buffer,
// is appended as far as the room goes; the writer may use all its room.
TEST(BoundedTextTest, WrittenCharactersAreAppendedUpToTheRoom) {
  for (const std::size_t before : {0u, 200u, 239u, 240u, 250u, 255u}) {
    Text255 text = std::string(before, 'x');
    text.AppendWritten<16>([](char* to) {
      std::memset(to, '#', 16);
      return std::string_view("1234567").copy(to, 7);
    });
    EXPECT_EQ(text.str(), (std::string(before, 'x') + "1234567").substr(0, 255)) << before;
  }
}

// Every count up to 32, each of the moves' sizes and the overlaps between
// them: the characters in order, and nothing written past them.
TEST(BoundedTextTest, ShortCopiesWriteTheirCharactersAndNoFurther) {
  char from[32];
  for (std::size_t i = 0; i < sizeof from; ++i) from[i] = static_cast<char>('A' + i);
  for (std::size_t count = 0; count <= sizeof from; ++count) {
    char to[40];
    std::memset(to, '.', sizeof to);
    CopyUpTo32(to, from, count);
    EXPECT_EQ(std::string(to, sizeof to),
              std::string(from, count) + std::string(sizeof to - count, '.'))
        << count;
  }
}

TEST(BoundedTextTest, CopiesHoldTheTextOnly) {
  DisplayName name("`#F `6Ann");
  DisplayName copy = name;
  EXPECT_EQ(copy.str(), "`#F `6Ann");
  copy = DisplayName("Bo");
  EXPECT_EQ(copy.str(), "Bo");
  EXPECT_EQ(name.str(), "`#F `6Ann");
}

TEST(BoundedTextTest, KeepsEightBitAndNulBytes) {
  const std::string bytes("\x00\xC4\xFF", 3);
  EXPECT_EQ(Text255(bytes).str(), bytes);
}

}  // namespace
}  // namespace veldrank
