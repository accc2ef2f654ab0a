#include "render/colour_page.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text_file.h"
#include "render/colour.h"

namespace veldrank {
namespace {

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// One line of the .ANS file as the frame hands it to the page.
struct AnsiLine {
  std::string text;
  bool pauseCode = false;
};

// The page of a bulletin whose .ANS file gets these lines; each .ASC line
// handed to it beside them is text that it must not use.
std::string ColourPageOf(std::string_view title, const std::vector<AnsiLine>& lines) {
  std::unique_ptr<HtmlPage> page = MakeColourPage();
  std::string bytes;
  page->AppendOpening(title, &bytes);
  for (const AnsiLine& line : lines) {
    page->AppendAnsiLine(line.text, line.pauseCode, &bytes);
    page->AppendPlainLine("not in the page", &bytes);
  }
  page->AppendClosing(&bytes);
  return bytes;
}

// The lines of the page's block, between "<pre>" and "</pre>".
std::vector<std::string> BlockLines(const std::vector<AnsiLine>& lines) {
  const std::vector<std::string> page = SplitTextLines(ColourPageOf("T", lines));
  std::vector<std::string> block;
  bool in = false;
  for (const std::string& line : page) {
    if (line == "</pre>") break;
    if (in) block.push_back(line);
    if (line == "<pre>") in = true;
  }
  return block;
}

std::string Span(std::string_view classes, std::string_view text) {
  return "<span class=\"" + std::string(classes) + "\">" + std::string(text) + "</span>";
}

// A line known to hold no line break or Ctrl-Z gives the same page text as
// one the page looks through itself, colours carried over and pause codes left out.
TEST(ColourPageTest, LinesKnownWithoutBreaksGiveTheSamePage) {
  const std::vector<AnsiLine> lines = {{RenderAnsi("`%A `0B<&>").str()},
                                       {RenderAnsi("`2<MoRE>`%\x01").str(), true},
                                       {"\033[44mblue\033[0m \xC4\xB3"},
                                       {std::string(300, 'x')},
                                       {""}};
  std::unique_ptr<HtmlPage> page = MakeColourPage();
  std::string bytes;
  page->AppendOpening("T", &bytes);
  for (const AnsiLine& line : lines) {
    std::string room;
    bytes.append(page->AnsiLineWithoutBreaks(line.text, line.pauseCode, &room));
  }
  page->AppendClosing(&bytes);
  EXPECT_EQ(bytes, ColourPageOf("T", lines));
}

// The bytes given for a line are what AppendAnsiLine appends for it, whether
// the page gives them from its own room (a line read back whole) or fills the
// caller's (a line cut at 255 characters), and none for a pause-code line.
TEST(ColourPageTest, GivesEachLineKnownWithoutBreaksAsItWouldAppendIt) {
  const std::vector<AnsiLine> lines = {{RenderAnsi("`%A `0B<&>").str()},
                                       {RenderAnsi("`2<MoRE>").str(), true},
                                       {std::string(300, 'x')},
                                       {"\033[44mblue\033[0m"}};
  std::unique_ptr<HtmlPage> page = MakeColourPage();
  std::string bytes;
  page->AppendOpening("T", &bytes);
  for (const AnsiLine& line : lines) {
    std::string room;
    const std::string_view given = page->AnsiLineWithoutBreaks(line.text, line.pauseCode, &room);
    EXPECT_EQ(given.empty(), line.pauseCode) << line.text;
    bytes.append(given);
  }
  page->AppendClosing(&bytes);
  EXPECT_EQ(bytes, ColourPageOf("T", lines));
}

TEST(ColourPageTest, AnHtml5DocumentOfItsOwn) {
  const std::string page = ColourPageOf("PLAYER RANKINGS", {{" "}});
  EXPECT_THAT(page,
              StartsWith("<!DOCTYPE html>\r\n<html lang=\"en\">\r\n<head>\r\n"
                         "<meta charset=\"utf-8\">\r\n"
                         "<meta name=\"viewport\" content=\"width=device-width, "
                         "initial-scale=1\">\r\n<title>PLAYER RANKINGS</title>\r\n<style>\r\n"));
  EXPECT_THAT(page, HasSubstr("</style>\r\n</head>\r\n<body>\r\n<pre>\r\n"));
  EXPECT_THAT(page, testing::EndsWith("\r\n</pre>\r\n</body>\r\n</html>\r\n"));
  // Every line ends in CR LF.
  for (std::size_t i = 0; (i = page.find('\n', i)) != std::string::npos; ++i) {
    EXPECT_EQ(page[i - 1], '\r') << i;
  }
  // No script and nothing fetched from elsewhere.
  for (const char* outside :
       {"<script", "javascript:", "src=", "href=", "url(", "@import", "http"}) {
    EXPECT_THAT(page, Not(HasSubstr(outside))) << outside;
  }
  // The block's own colour, mobile text enlargement off, the phone's and the
  // wide screen's sizes, a monospace font.
  for (const char* rule :
       {"color: #AAAAAA; background: #000000;", "text-size-adjust: 100%;",
        "-webkit-text-size-adjust: 100%;", "width: 80.5ch;", "font-size: 1.9vw;",
        "@media (min-width: 842px) { pre { font-size: 16px; } }", "monospace;"}) {
    EXPECT_THAT(page, HasSubstr(rule)) << rule;
  }
  // A class for each colour of the palette and each background but black.
  for (std::size_t colour = 0; colour < kVgaPalette.size(); ++colour) {
    const std::string rule =
        ".f" + std::to_string(colour) + " { color: " + std::string(kVgaPalette[colour]) + "; }\r\n";
    EXPECT_THAT(page, HasSubstr(rule));
    const std::string background = ".b" + std::to_string(colour) +
                                   " { background: " + std::string(kVgaPalette[colour]) + "; }\r\n";
    EXPECT_EQ(page.find(background) != std::string::npos, colour >= 1 && colour <= 7) << colour;
  }
}

TEST(ColourPageTest, TitleIsEscapedInUtf8) {
  const struct Case {
    std::string title;
    std::string shown;
  } cases[] = {
      {"Tom & <Jerry> Caf\x82", "Tom &amp; &lt;Jerry&gt; Caf\xC3\xA9"},
      {"\xC4\x01", "\xE2\x94\x80\xE2\x98\xBA"},
      // A page's title must not be blank: a script's list name of colour codes only.
      {"", "VeldRank v2.30"},
      {"   ", "VeldRank v2.30"},
  };
  for (const Case& c : cases) {
    EXPECT_THAT(ColourPageOf(c.title, {}), HasSubstr("\r\n<title>" + c.shown + "</title>\r\n"))
        << c.title;
  }
}

// Each of the fifteen colour codes, rendered for the .ANS file, is its own
// colour of the palette.
TEST(ColourPageTest, EveryColourCodeInItsColour) {
  for (const ColourCode& code : ColourCodeTable) {
    const ColourText line = RenderAnsi(std::string("`") + code.code + "x");
    EXPECT_THAT(BlockLines({{line.str()}}),
                ElementsAreArray({Span("f" + std::to_string(code.colour), "x")}))
        << code.code;
  }
}

TEST(ColourPageTest, RunsOfOneColourInOneSpan) {
  const struct Case {
    std::vector<AnsiLine> lines;
    std::vector<std::string> block;
  } cases[] = {
      // Light grey before the first code.
      {{{" "}, {"a\033[0;32mb\033[1;33mc"}},
       {Span("f7", " "), Span("f7", "a") + Span("f2", "b") + Span("f14", "c")}},
      // A code that does not change the colour does not end the run.
      {{{"\033[1;37mab\033[1;37mcd"}}, {Span("f15", "abcd")}},
      // Runs on either side of 32 characters, and a colour code cut short at
      // the line's end where the line before held it whole.
      {{{"\033[1;31m" + std::string(32, 'a') + "\033[1;32m" + std::string(33, 'b')},
        {"ab\033[1;34mc"},
        {"ab\033[1;3"}},
       {Span("f12", std::string(32, 'a')) + Span("f10", std::string(33, 'b')),
        Span("f10", "ab") + Span("f9", "c"), Span("f9", "ab")}},
      // A colour stays in force from line to line; an empty line has no span.
      {{{"\033[1;31mred"}, {""}, {"still"}}, {Span("f12", "red"), "", Span("f12", "still")}},
      // Code page 437 in UTF-8, the markup characters escaped.
      {{{"A<B&C>\xC4\xB3 Caf\x82 \xB0\xB1\xB2\xDB\xFF"}},
       {Span("f7",
             "A&lt;B&amp;C&gt;\xE2\x94\x80\xE2\x94\x82 Caf\xC3\xA9 "
             "\xE2\x96\x91\xE2\x96\x92\xE2\x96\x93\xE2\x96\x88\xC2\xA0")}},
      // Control codes as their screen glyphs.
      {{{std::string("\x01\x09\x7F\x00", 4)}},
       {Span("f7", "\xE2\x98\xBA\xE2\x97\x8B\xE2\x8C\x82 ")}},
      // A pause-code line is left out; its colours stay in force.
      {{{"\033[0;32mrow"}, {"\033[0;32m<MoRE>\033[1;37m\x01", true}, {"next"}},
       {Span("f2", "row"), Span("f15", "next")}},
      {{{"%PA", true}}, {}},
      // The lines of the file as they read back: a CR inside a line ends it,
      // a Ctrl-Z ends the text.
      {{{"\033[1;36mone\rtwo"},
        {"three\x1A"
         "gone"},
        {"gone too"}},
       {Span("f11", "one"), Span("f11", "two"), Span("f11", "three")}},
  };
  for (const Case& c : cases) {
    std::string input;
    for (const AnsiLine& line : c.lines) input += line.text + "|";
    EXPECT_THAT(BlockLines(c.lines), ElementsAreArray(c.block)) << input;
  }
}

// Escape sequences as a terminal takes them: those that set colours are
// applied, every other one shows nothing.
TEST(ColourPageTest, EscapeSequencesAsATerminalTakesThem) {
  const struct Case {
    std::string line;
    std::string shown;
  } cases[] = {
      {"\033[44;33mx", Span("f6 b1", "x")},
      {"\033[1;44;33mx", Span("f14 b1", "x")},
      {"\033[1;31ma\033[22mb", Span("f12", "a") + Span("f4", "b")},
      {"\033[1;31;41ma\033[mb", Span("f12 b4", "a") + Span("f7", "b")},
      {"\033[1;31;41ma\033[0mb", Span("f12 b4", "a") + Span("f7", "b")},
      {"\033[1;32;42ma\033[39;49mb", Span("f10 b2", "a") + Span("f15", "b")},
      {"\033[1;31ma\033[;32mb", Span("f12", "a") + Span("f2", "b")},
      // The program's own forms: "1;3N" keeps the background, "0;3N" resets it.
      {"\033[44m\033[1;37mx", Span("f15 b1", "x")},
      {"\033[44m\033[0;37mx", Span("f7", "x")},
      {"\033[1;31m\033[0;34mx", Span("f1", "x")},
      // Numbers that set no colour are passed over.
      {"\033[5;4;7;38;100;0033mx", Span("f6", "x")},
      {"\033[99999;32mx", Span("f2", "x")},
      // Other sequences are dropped whole.
      {"a\033[2Jb\033[10;20Hc", Span("f7", "abc")},
      {"a\033[?25lb", Span("f7", "ab")},
      {"\033[?1;31mx", Span("f7", "x")},
      {"\033[1 mx", Span("f7", "x")},
      // Cut short by the line's end (a rendering cut at 255 characters): dropped.
      {"ab\033[1;3", Span("f7", "ab")},
      {"ab\033[", Span("f7", "ab")},
      {"ab\033", Span("f7", "ab")},
      // An ESC that begins no sequence is dropped alone.
      {"a\033b", Span("f7", "ab")},
      {"a\033[1\x01"
       "b",
       Span("f7",
            "a[1\xE2\x98\xBA"
            "b")},
      {"a\033\033[1;31mb", Span("f7", "a") + Span("f12", "b")},
  };
  for (const Case& c : cases) {
    EXPECT_THAT(BlockLines({{c.line}}), ElementsAreArray({c.shown})) << c.line;
  }
}

}  // namespace
}  // namespace veldrank
