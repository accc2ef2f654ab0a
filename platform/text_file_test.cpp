#include "platform/text_file.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/file_system.h"

namespace veldrank {
namespace {

using Lines = std::vector<std::string>;

struct SplitCase {
  std::string contents;
  Lines lines;
};
const SplitCase kSplitCases[] = {
    {"", {}},
    {"one", {"one"}},
    {"one\r\ntwo\r\n", {"one", "two"}},
    {"one\ntwo\n", {"one", "two"}},
    {"one\rtwo\r", {"one", "two"}},
    {"one\r\ntwo", {"one", "two"}},
    {"a\n\rb", {"a", "", "b"}},    // LF then CR is two line ends
    {"a\r\r\nb", {"a", "", "b"}},  // a lone CR, then CR LF
    {"\r\n", {""}},
    {"\r\n\r\n", {"", ""}},
    {"a\r\n\nb", {"a", "", "b"}},
    {"one\r\n\x1atwo\r\n", {"one"}},  // Ctrl-Z ends the text
    {"one\x1a", {"one"}},
    {"on\x1a"
     "e\r\n",
     {"on"}},
    {"\x1a"
     "one",
     {}},
    {"one\r\x1a\ntwo", {"one"}},  // the CR ends the line, Ctrl-Z the text
    {std::string("a\0b\r\n\xc4\xff\t \r\n", 11), {std::string("a\0b", 3), "\xc4\xff\t "}},
};

TEST(SplitTextLinesTest, LineEndsCtrlZAndLastLine) {
  for (const SplitCase& c : kSplitCases) {
    EXPECT_EQ(SplitTextLines(c.contents), c.lines) << "for \"" << c.contents << "\"";
  }
}

// Hands out its contents a few bytes at a time, then fails if told to.
class ChunkedFile : public InputFile {
 public:
  ChunkedFile(std::string contents, std::size_t chunk, int errorAtEnd)
      : contents_(std::move(contents)), chunk_(chunk), errorAtEnd_(errorAtEnd) {}
  int Read(std::size_t limit, std::string* out) override {
    if (position_ == contents_.size() && errorAtEnd_ != 0) return errorAtEnd_;
    const std::size_t n = std::min({limit, chunk_, contents_.size() - position_});
    out->append(contents_, position_, n);
    position_ += n;
    return 0;
  }
  std::int64_t Size() override { return static_cast<std::int64_t>(contents_.size()); }

 private:
  std::string contents_;
  std::size_t chunk_;
  int errorAtEnd_;
  std::size_t position_ = 0;
};

TEST(ReadTextLinesTest, ReadsEveryPieceAndKeepsCrLfAcrossPieces) {
  ChunkedFile file("first\r\nsecond\r\nthird", 3, 0);  // CR and LF arrive in separate reads
  Lines lines;
  ASSERT_EQ(ReadTextLines(file, 1000, &lines), 0);
  EXPECT_EQ(lines, (Lines{"first", "second", "third"}));
}

TEST(ReadTextLinesTest, ReportsReadError) {
  ChunkedFile file("first\r\n", 4, EIO);
  Lines lines;
  EXPECT_EQ(ReadTextLines(file, 1000, &lines), EIO);
}

// Read a byte at a time or in large pieces, the lines are those of SplitTextLines.
TEST(TextLineReaderTest, GivesTheLinesThatSplittingGives) {
  for (const SplitCase& c : kSplitCases) {
    for (const std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{4096}}) {
      ChunkedFile file(c.contents, piece, 0);
      TextLineReader reader(file, 1 << 20, 255);
      Lines lines;
      std::string line;
      while (reader.Next(&line)) lines.push_back(line);
      EXPECT_EQ(lines, c.lines) << "for \"" << c.contents << "\" in pieces of " << piece;
      EXPECT_TRUE(reader.AtEnd());
      EXPECT_EQ(reader.error(), 0);
    }
  }
}

// Over random texts of line ends, Ctrl-Z, the bytes next to them and high
// bytes, in lines long and short, the reader still splits as SplitTextLines does.
TEST(TextLineReaderTest, GivesTheLinesThatSplittingGivesOverRandomTexts) {
  const std::string alphabet =
      std::string("\r\n\x1a\x0b\x0c\x0e\x19\x1b\x8d\x8a\x9a\xff\x80") + '\0' + "aZ";
  std::mt19937 random(11);
  std::uniform_int_distribution<std::size_t> length(0, 70);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::uniform_int_distribution<int> plain(0, 5);
  for (int round = 0; round < 1000; ++round) {
    std::string contents(length(random), 'x');
    // Mostly name bytes, so that whole words go by without a line end.
    for (char& c : contents) {
      if (plain(random) == 0) c = alphabet[pick(random)];
    }
    for (const std::size_t piece : {std::size_t{1}, std::size_t{9}, std::size_t{4096}}) {
      ChunkedFile file(contents, piece, 0);
      TextLineReader reader(file, 1 << 20, 1 << 20);
      Lines lines;
      std::string line;
      while (reader.Next(&line)) lines.push_back(line);
      EXPECT_EQ(lines, SplitTextLines(contents)) << "round " << round << ", pieces of " << piece;
    }
  }
}

TEST(TextLineReaderTest, ReadsNoMoreThanItsLimitsAndTellsWhatFollows) {
  const struct Case {
    std::string contents;
    std::size_t byteLimit;
    std::size_t lineLimit;
    Lines lines;
  } cases[] = {
      {"one\r\ntwo\r\nthree\r\n", 9, 255, {"one", "two"}},  // the limit ends "two"'s line
      {"one\r\ntwo\r\n", 4, 255, {"one"}},                  // a CR alone ends the line
      {"abcdef\r\nxyz", 1000, 3, {"abc", "xyz"}},           // the rest of a line skipped
      {std::string(100000, '\0'), 5000, 255, {std::string(255, '\0')}},
  };
  for (const Case& c : cases) {
    ChunkedFile file(c.contents, 7, 0);
    TextLineReader reader(file, c.byteLimit, c.lineLimit);
    Lines lines;
    std::string line;
    while (reader.Next(&line)) lines.push_back(line);
    EXPECT_EQ(lines, c.lines) << c.contents.substr(0, 20);
  }
  ChunkedFile two("first\nsecond", 3, 0);
  TextLineReader reader(two, 100, 255);
  std::string line;
  ASSERT_TRUE(reader.Next(&line));
  EXPECT_FALSE(reader.AtEnd()) << "a second line follows";
  ASSERT_TRUE(reader.Next(&line));
  EXPECT_TRUE(reader.AtEnd());
  ChunkedFile failing("first\r\n", 4, EIO);
  TextLineReader failed(failing, 100, 255);
  ASSERT_TRUE(failed.Next(&line));
  EXPECT_FALSE(failed.Next(&line));
  EXPECT_EQ(failed.error(), EIO);
}

// The bound holds however the file hands out its bytes, and what was there
// before the read counts towards it.
TEST(ReadToEndTest, StopsAtTheEndOrTheLimit) {
  struct Case {
    std::size_t chunk, limit;
    std::string before, expected;
  };
  const Case cases[] = {
      {3, static_cast<std::size_t>(-1), "", "0123456789"},
      {3, 10, "", "0123456789"},
      {3, 4, "", "0123"},
      {100, 4, "", "0123"},
      {3, 5, "ab", "ab012"},
      {3, 2, "ab", "ab"},
      {3, 0, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit);
    ChunkedFile file("0123456789", c.chunk, EIO);  // a read past the end fails
    std::string out = c.before;
    EXPECT_EQ(ReadToEnd(file, c.limit, &out), c.limit > 10 + c.before.size() ? EIO : 0);
    EXPECT_EQ(out, c.expected);
  }
}

}  // namespace
}  // namespace veldrank
