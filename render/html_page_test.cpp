#include "render/html_page.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "render/colour_page.h"

namespace veldrank {
namespace {

using ::testing::HasSubstr;

TEST(HtmlLineTest, EscapesMarkupAndHighBytes) {
  struct Case {
    std::string line;
    std::string html;
  } cases[] = {
      {"", ""},
      {"A<B&C", "A&lt;B&amp;C"},
      {">", "&gt;"},
      {"&lt;", "&amp;lt;"},
      {"\xC4", "&#9472;"},
      {"\xFF", "&#160;"},
      {"\x80", "&#199;"},
      {"\xB3\x82\xE1\xB0\xB1\xB2\xDB", "&#9474;&#233;&#223;&#9617;&#9618;&#9619;&#9608;"},
      // Low bytes, quotes and DEL stay as they are.
      {std::string("\x01\t\"'\x7F", 5), std::string("\x01\t\"'\x7F", 5)},
      {std::string(1, '\0'), std::string(1, '\0')},
      // Not cut, however long it grows.
      {std::string(255, '<'),
       [] {
         std::string all;
         for (int i = 0; i < 255; ++i) all += "&lt;";
         return all;
       }()},
  };
  for (const Case& c : cases) EXPECT_EQ(HtmlLine(c.line), c.html) << c.line;
  EXPECT_EQ(HtmlLine(std::string(255, '<')).size(), 1020u);
}

// The page's bytes: the opening lines, the given lines and the closing lines.
std::string Page(const std::string& title, const std::vector<std::string>& lines) {
  std::string page = "<HTML>\r\n<TITLE> " + title + " </TITLE>\r\n<BODY>\r\n \r\n<PRE>\r\n";
  for (const std::string& line : lines) page += line + "\r\n";
  return page + "</PRE>\r\n \r\n</BODY>\r\n</HTML>\r\n";
}

// The plain page of a bulletin whose .ASC file gets these lines; each .ANS
// line handed to it is a colour text that it must not use.
std::string PlainPageOf(std::string_view title, const std::vector<std::string>& plainLines) {
  std::unique_ptr<HtmlPage> page = MakePlainPage();
  std::string bytes;
  page->AppendOpening(title, &bytes);
  for (const std::string& line : plainLines) {
    page->AppendAnsiLine("\033[1;37mnot in the page", false, &bytes);
    page->AppendPlainLine(line, &bytes);
  }
  page->AppendAnsiLine("\033[0;32m<MoRE>\033[1;37m\x01", true, &bytes);
  page->AppendClosing(&bytes);
  return bytes;
}

TEST(PlainPageTest, CopiesTheTenLinesOfAPlainFileIntoAPageOfNineteen) {
  const std::string page = PlainPageOf(
      "PLAYER RANKINGS",
      {" ", "                 Legend of the Red Dragon - WARRIORS RANKINGS",
       "                        VeldRank v2.30 by the VeldRank developers", " ",
       "    NAME                  EXPERIENCE      LEVEL   MASTERED  STATUS   TRAVEL",
       "-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-",
       "F T Ann <the> Bold & Co", "\xC4\xC4\xB3 Caf\x82 \xB0\xB1\xB2\xDB", "<MoRE>\x01", " "});
  EXPECT_EQ(page,
            Page("PLAYER RANKINGS",
                 {" ", "                 Legend of the Red Dragon - WARRIORS RANKINGS",
                  "                        VeldRank v2.30 by the VeldRank developers", " ",
                  "    NAME                  EXPERIENCE      LEVEL   MASTERED  STATUS   TRAVEL",
                  "-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-",
                  "F T Ann &lt;the&gt; Bold &amp; Co",
                  "&#9472;&#9472;&#9474; Caf&#233; &#9617;&#9618;&#9619;&#9608;",
                  "&lt;MoRE&gt;\x01", " "}));
  EXPECT_EQ(std::count(page.begin(), page.end(), '\n'), 19);
  EXPECT_THAT(page, HasSubstr("\r\n<TITLE> PLAYER RANKINGS </TITLE>\r\n"));
}

TEST(PlainPageTest, TitleIsEscapedLikeTheLines) {
  EXPECT_THAT(PlainPageOf("Tom & <Jerry> Caf\x82", {"x"}),
              HasSubstr("\r\n<TITLE> Tom &amp; &lt;Jerry&gt; Caf&#233; </TITLE>\r\n"));
}

TEST(PlainPageTest, ShowsTheLinesAsThePlainFileReadsBack) {
  std::string cut;
  for (int i = 0; i < 255; ++i) cut += "&lt;";
  EXPECT_EQ(PlainPageOf("T", {"a\nb\rc", std::string(300, '<'),
                              "\x1A"
                              "after the end",
                              "more"}),
            Page("T", {"a", "b", "c", cut}));
  EXPECT_EQ(PlainPageOf("LORD IGMS INSTALLED", {}), Page("LORD IGMS INSTALLED", {}));
}

// What a page shows as it stands is a byte that it neither escapes nor reads
// back as a line's end; a line of such bytes that the page takes as it stands
// is one whose page text is the line itself, and a line it does not take
// (too long, or past the text's end) goes to AppendPlainLine uncounted.
TEST(PlainPageTest, TakesALineAsItStandsOnlyWhereItsPageTextIsTheLine) {
  for (int byte = 0; byte < 256; ++byte) {
    const std::string line(1, static_cast<char>(byte));
    if (!ShownAsItStands(static_cast<unsigned char>(byte))) continue;
    EXPECT_EQ(HtmlLine(line), line) << byte;
    ReadBackLines lines;
    EXPECT_THAT(lines.Add(line), ::testing::ElementsAre(line)) << byte;
  }
  const std::vector<std::string> lines = {" ", "F T Ann the Bold 42", std::string(300, 'x'), ""};
  std::unique_ptr<HtmlPage> page = MakePlainPage();
  std::string bytes;
  page->AppendOpening("T", &bytes);
  for (const std::string& line : lines) {
    if (page->TakesPlainLineAsItStands(line)) {
      bytes += line + "\r\n";
    } else {
      page->AppendPlainLine(line, &bytes);
    }
  }
  page->AppendClosing(&bytes);
  EXPECT_EQ(bytes, PlainPageOf("T", lines));
}

// The plain page's lines, made in one look at their bytes, are what their
// definition makes of them: each line as the .ASC file reads back (split,
// cut, ended) and escaped by HtmlLine. Random lines with few or many bytes to
// escape or to end a line at, of every length up to past a read-back line's
// and a block's: on short pages with a Ctrl-Z among those bytes, and on one
// without, long enough to pass the page's limit.
TEST(PlainPageTest, LinesAreTheirReadBackTextEscaped) {
  std::mt19937 random(20261226);
  std::uniform_int_distribution<int> shown(0x20, 0x7E);
  std::uniform_int_distribution<std::size_t> length(0, 300);
  std::uniform_int_distribution<int> percent(0, 99);
  const int rates[] = {0, 0, 1, 5, 30};
  std::uniform_int_distribution<std::size_t> anyRate(0, std::size(rates) - 1);
  const auto check = [&](int lines, std::string_view special) {
    std::uniform_int_distribution<std::size_t> anySpecial(0, special.size() - 1);
    std::unique_ptr<HtmlPage> page = MakePlainPage();
    ReadBackLines reading;
    std::string bytes;
    for (int n = 0; n < lines; ++n) {
      const int rate = rates[anyRate(random)];
      std::string line(length(random), ' ');
      for (char& c : line) {
        c = percent(random) < rate ? special[anySpecial(random)] : static_cast<char>(shown(random));
      }
      bytes.clear();
      page->AppendPlainLine(line, &bytes);
      std::string wanted;
      for (const std::string_view read : reading.Add(line)) wanted += HtmlLine(read) + "\r\n";
      ASSERT_EQ(bytes, wanted) << n << " rate " << rate;
    }
  };
  const std::string ends = std::string("\r\n<>&\x01\x7F\x80\xB3\xC4\xFF\x1A", 12);
  for (int page = 0; page < 40; ++page) check(200, ends);
  check(8000, std::string_view(ends).substr(0, ends.size() - 1));
}

// A page made from the .ASC lines alone gives nothing for a .ANS line, which
// the frame then leaves out; the colour page is made from them.
TEST(HtmlPageTest, APageThatUsesNoAnsiLineGivesNothingForOne) {
  const std::unique_ptr<HtmlPage> plain = MakePlainPage();
  EXPECT_FALSE(plain->UsesAnsiLines());
  EXPECT_TRUE(MakeColourPage()->UsesAnsiLines());
  for (const std::string_view line : {"", "\033[1;37mrow <b>", "\xC4\xC4 and\r\nbreaks\x1A"}) {
    for (const bool pauseCode : {false, true}) {
      std::string bytes;
      plain->AppendAnsiLine(line, pauseCode, &bytes);
      EXPECT_EQ(bytes, "");
      std::string room;
      EXPECT_EQ(plain->AnsiLineWithoutBreaks(line, pauseCode, &room), "");
    }
  }
}

// A run of shown bytes ends at the first byte that is not ShownAsItStands,
// whatever byte it is and wherever it falls in a block of 16, and whatever
// lies after it.
TEST(ShownRunLengthTest, EndsAtTheFirstByteNotShownAsItStands) {
  std::mt19937 random(20261225);
  std::uniform_int_distribution<int> anyByte(0, 255);
  std::uniform_int_distribution<int> shownByte(0x20, 0x7E);
  for (int stop = 0; stop < 256; ++stop) {
    if (ShownAsItStands(static_cast<unsigned char>(stop))) continue;
    for (std::size_t at = 0; at < 40; ++at) {
      std::string bytes(at + 1 + 15, '\0');
      for (std::size_t i = 0; i < at; ++i) {
        char c = '&';
        while (!ShownAsItStands(static_cast<unsigned char>(c))) {
          c = static_cast<char>(shownByte(random));
        }
        bytes[i] = c;
      }
      bytes[at] = static_cast<char>(stop);
      for (std::size_t i = at + 1; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>(anyByte(random));
      }
      EXPECT_EQ(ShownRunLength(bytes.data()), at) << stop << " " << at;
    }
  }
}

TEST(ReadBackLinesTest, TakesAsWrittenWhatAddGivesBackWhole) {
  const struct Case {
    std::size_t limit;
    std::vector<std::string> written;
    std::vector<bool> taken;
  } cases[] = {
      {1000, {"row", "", std::string(255, 'x'), std::string(256, 'x')}, {true, true, true, false}},
      // A line whose CR LF would pass the limit is not taken, nor is any after the end.
      {9, {"abc", "abc", "a"}, {true, false, false}},
      {12, {"abc", "abc", "a"}, {true, true, false}},
      {13, {"abc", "abc", "a"}, {true, true, true}},
  };
  for (const Case& c : cases) {
    ReadBackLines taking(c.limit);
    ReadBackLines adding(c.limit);
    for (std::size_t i = 0; i < c.written.size(); ++i) {
      const std::string& line = c.written[i];
      EXPECT_EQ(taking.TakeAsWritten(line), c.taken[i]) << c.limit << " " << i;
      const auto added = adding.Add(line);
      if (c.taken[i]) {
        EXPECT_THAT(added, ::testing::ElementsAre(line)) << c.limit << " " << i;
      } else {
        // What Add makes of a line not taken as written, from the same bytes left.
        EXPECT_THAT(taking.Add(line), ::testing::ElementsAreArray(added)) << c.limit << " " << i;
      }
    }
  }
}

// What a written line reads back as, with its CR LF, from a file read as a DOS
// text file of at most `limit` bytes.
TEST(ReadBackLinesTest, SplitsCutsAndEndsAsTheFileReads) {
  const struct Case {
    std::size_t limit;
    std::vector<std::string> written;
    std::vector<std::string> read;
  } cases[] = {
      {100, {"row", "", " "}, {"row", "", " "}},
      {100, {"a\r\nb", "c\rd\ne"}, {"a", "b", "c", "d", "e"}},
      // A line break at a written line's end ends a line before the CR LF's empty one.
      {100, {"a\r", "\n", "b\n"}, {"a", "", "", "", "b", ""}},
      // A Ctrl-Z ends the text, inside a line or at its start.
      {100,
       {"ab\x1A"
        "cd",
        "more"},
       {"ab"}},
      {100, {"ab", "\x1A", "more"}, {"ab"}},
      // The text ends with its first `limit` bytes, whole lines (5 bytes with
      // their CR LF) or not.
      {10, {"abc", "abc", "abc"}, {"abc", "abc"}},
      {12, {"abc", "abc", "abc"}, {"abc", "abc", "ab"}},
      {13, {"abc", "abc", "abc"}, {"abc", "abc", "abc"}},
      {14, {"abc", "abc", "abc"}, {"abc", "abc", "abc"}},
      {5, {"abc\rd", "more"}, {"abc", "d"}},
      {3, {"", "", "x"}, {"", ""}},
      {1000, {std::string(300, 'x') + "\ry"}, {std::string(255, 'x'), "y"}},
  };
  for (const Case& c : cases) {
    ReadBackLines lines(c.limit);
    std::vector<std::string> read;
    for (const std::string& line : c.written) {
      for (const std::string_view back : lines.Add(line)) read.emplace_back(back);
    }
    EXPECT_EQ(read, c.read) << c.limit << " " << ::testing::PrintToString(c.written);
  }
}

}  // namespace
}  // namespace veldrank
