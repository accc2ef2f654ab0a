// A colour page written by the built program, as a web visitor's browser shows
// it (headless Chromium): each character in the colour and on the background
// that the .ANS file gives it, at a phone's width without sideways scrolling
// and on a wide screen as a crisp block of 80 columns. Skipped when no
// Chromium is installed; VELDRANK_CHROMIUM may name the browser.
#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "render/cp437.h"
#include "testing/headless_chromium.h"
#include "tests/e2e/harness.h"

namespace veldrank::e2e {
namespace {

// The VGA palette as the browser reports colours, by PC colour number: black,
// blue, green, cyan, red, magenta, brown, light grey, then their bright forms.
const char* const kPalette[16] = {
    "rgb(0, 0, 0)",     "rgb(0, 0, 170)",    "rgb(0, 170, 0)",    "rgb(0, 170, 170)",
    "rgb(170, 0, 0)",   "rgb(170, 0, 170)",  "rgb(170, 85, 0)",   "rgb(170, 170, 170)",
    "rgb(85, 85, 85)",  "rgb(85, 85, 255)",  "rgb(85, 255, 85)",  "rgb(85, 255, 255)",
    "rgb(255, 85, 85)", "rgb(255, 85, 255)", "rgb(255, 255, 85)", "rgb(255, 255, 255)",
};
// The PC colour number of each ANSI colour digit.
const int kPcColourOfAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Each character of the .ANS file as a terminal shows it: its code point in
// hexadecimal, its text colour and its background, one line each; "NL" for a
// line end. The file holds only the escapes "ESC [ n;...m" of colours.
std::vector<std::string> AnsiCells(const std::string& ansi) {
  std::vector<std::string> cells;
  int text = 7;
  bool bright = false;
  int background = 0;
  for (std::size_t i = 0; i < ansi.size(); ++i) {
    const char c = ansi[i];
    if (c == '\r' && i + 1 < ansi.size() && ansi[i + 1] == '\n') {
      cells.push_back("NL");
      ++i;
      continue;
    }
    if (c == '\033') {
      const std::size_t end = ansi.find('m', i);
      std::stringstream numbers(ansi.substr(i + 2, end - i - 2));
      for (std::string number; std::getline(numbers, number, ';');) {
        const int n = number.empty() ? 0 : std::stoi(number);
        if (n == 0) {
          text = 7;
          bright = false;
          background = 0;
        } else if (n == 1) {
          bright = true;
        } else if (n >= 30 && n <= 37) {
          text = kPcColourOfAnsi[n - 30];
        } else if (n >= 40 && n <= 47) {
          background = kPcColourOfAnsi[n - 40];
        }
      }
      i = end;
      continue;
    }
    std::stringstream cell;
    cell << std::hex << static_cast<unsigned long>(Cp437CodePoint(static_cast<unsigned char>(c)))
         << " " << kPalette[text + (bright ? 8 : 0)] << " " << kPalette[background];
    cells.push_back(cell.str());
  }
  return cells;
}

// Loads the page in a frame 390 pixels wide and in one 1280 wide. For each it
// reports the page's scroll width and visible width, the block's font size,
// its left and right edges, its height and line height, whether
// text-size-adjust is off, and the rows and right edge of a line of 80 and of
// 81 characters added to the block; for the wide frame also every character
// of the block as AnsiCells gives them.
constexpr std::string_view kHarness = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"></head><body>
<pre id="shown">not loaded</pre>
<iframe id="phone" src="bulletins/TOP.htm" style="width: 390px; height: 700px; border: 0"></iframe>
<iframe id="wide" src="bulletins/TOP.htm" style="width: 1280px; height: 700px; border: 0"></iframe>
<script>
function colourOf(element, property) {
  for (let e = element; e; e = e.parentElement) {
    const value = getComputedStyle(e)[property];
    if (value !== 'rgba(0, 0, 0, 0)') return value;
  }
  return 'none';
}
// The rows that a line of n box-drawing characters takes when added to the
// block, and the right edge of its last row.
function fit(doc, pre, n) {
  const line = doc.createTextNode('\n' + '\u2550'.repeat(n));
  pre.appendChild(line);
  const range = doc.createRange();
  range.setStart(line, 1);
  range.setEnd(line, line.length);
  const rows = range.getClientRects();
  const right = rows[rows.length - 1].right;
  pre.removeChild(line);
  return rows.length + ' ' + right;
}
function report(id, withCells) {
  const doc = document.getElementById(id).contentDocument;
  const pre = doc.querySelector('pre');
  const style = doc.defaultView.getComputedStyle(pre);
  const box = pre.getBoundingClientRect();
  const html = doc.documentElement;
  const adjust = doc.defaultView.getComputedStyle(html).webkitTextSizeAdjust;
  const lines = [id, 'scroll ' + html.scrollWidth + ' ' + html.clientWidth,
                 'font ' + parseFloat(style.fontSize), 'edges ' + box.left + ' ' + box.right,
                 'height ' + box.height + ' ' + parseFloat(style.lineHeight),
                 'adjust ' + adjust];
  if (withCells) {
    const walker = doc.createTreeWalker(pre, NodeFilter.SHOW_TEXT);
    for (let node; (node = walker.nextNode());) {
      const text = colourOf(node.parentElement, 'color');
      const background = colourOf(node.parentElement, 'backgroundColor');
      for (const c of node.data) {
        lines.push(c === '\n' ? 'NL' : c.codePointAt(0).toString(16) + ' ' + text + ' ' + background);
      }
    }
  }
  lines.splice(6, 0, 'fit ' + fit(doc, pre, 80) + ' ' + fit(doc, pre, 81));
  return lines.join('\n');
}
window.addEventListener('load', () => {
  document.getElementById('shown').textContent =
      report('phone', false) + '\n' + report('wide', true);
});
</script>
</body></html>
)";

// The browser's report, line by line.
std::vector<std::string> ReportLines(const std::string& dom) {
  std::stringstream report(testing::ShownText(dom).value_or(""));
  std::vector<std::string> lines;
  for (std::string line; std::getline(report, line);) lines.push_back(line);
  return lines;
}

// The numbers after the word of a report line such as "edges 18.5 371.5".
std::vector<double> Numbers(const std::string& line) {
  std::stringstream in(line.substr(line.find(' ') + 1));
  std::vector<double> numbers;
  for (double n; in >> n;) numbers.push_back(n);
  return numbers;
}

// The figures of one frame in the browser's report.
struct Layout {
  double scrollWidth, clientWidth, font, left, right, height, lineHeight;
  std::string adjust;
  std::vector<double> fit;  // rows and right edge of 80 characters, then of 81
};
constexpr std::size_t kLayoutLines = 7;  // the frame's name and six figures

Layout LayoutAt(const std::vector<std::string>& report, std::size_t at) {
  const std::vector<double> scroll = Numbers(report.at(at + 1));
  const std::vector<double> edges = Numbers(report.at(at + 3));
  const std::vector<double> height = Numbers(report.at(at + 4));
  return Layout{scroll.at(0),
                scroll.at(1),
                Numbers(report.at(at + 2)).at(0),
                edges.at(0),
                edges.at(1),
                height.at(0),
                height.at(1),
                report.at(at + 5).substr(report.at(at + 5).find(' ') + 1),
                Numbers(report.at(at + 6))};
}

// No sideways scrolling, the block within the screen, 80 columns on one row
// and the 81st wrapped as on a terminal, mobile text enlargement off.
void ExpectWithinTheScreen(const Layout& frame) {
  SCOPED_TRACE(frame.clientWidth);
  EXPECT_LE(frame.scrollWidth, frame.clientWidth);
  EXPECT_GE(frame.left, 0);
  EXPECT_LE(frame.right, frame.clientWidth);
  ASSERT_EQ(frame.fit.size(), 4u);
  EXPECT_EQ(frame.fit[0], 1);
  EXPECT_LE(frame.fit[1], frame.right + 0.01);
  EXPECT_EQ(frame.fit[2], 2);
  EXPECT_EQ(frame.adjust, "100%");
}

// PLAYER RANKINGS of the colour_names game, written by the program with colour
// pages, and the browser's report on its page.
class ColourPageBrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    const std::optional<std::string> browser = testing::FindChromium(&error);
    ASSERT_TRUE(error.empty()) << error;
    if (!browser) GTEST_SKIP() << testing::kNoChromium;

    box_.BuildGame(Fixture("colour_names"));
    Slots slots = DefaultSlots(box_.game());
    slots[0] = {true, box_.bulletins() + "/TOP"};
    slots[20] = {true, "HTML COLOUR"};
    box_.WriteConfig(slots);
    ASSERT_EQ(box_.Run().exitCode, 0);
    Sandbox::WriteFile(box_.root() + "/harness.html", kHarness);
    const testing::BrowserRun run = testing::RunHeadlessChromium(
        *browser, {"--dump-dom"}, "file://" + box_.root() + "/harness.html",
        box_.root() + "/profile", box_.root() + "/dom.html");
    ASSERT_TRUE(run.finished) << "the browser did not end within 60 s";
    ASSERT_EQ(run.exitCode, 0) << run.output;
    report_ = ReportLines(run.output);
    ASSERT_GT(report_.size(), 2 * kLayoutLines) << run.output;
    ASSERT_EQ(report_[0], "phone");
    ASSERT_EQ(report_[kLayoutLines], "wide");
  }

  Sandbox box_;
  std::vector<std::string> report_;
};

// Every character in the colours of the .ANS file; the pause codes are off.
TEST_F(ColourPageBrowserTest, ShowsEachCharacterInTheColoursOfTheAnsFile) {
  const std::vector<std::string> cells(report_.begin() + 2 * kLayoutLines, report_.end());
  EXPECT_EQ(cells, AnsiCells(Sandbox::ReadFile(box_.bulletins() + "/TOP.ANS")));
}

TEST_F(ColourPageBrowserTest, FitsAPhoneAndIsACrispBlockOnAWideScreen) {
  const Layout phone = LayoutAt(report_, 0);
  const Layout wide = LayoutAt(report_, kLayoutLines);
  ExpectWithinTheScreen(phone);
  ExpectWithinTheScreen(wide);
  // The text scales with the width on the phone: 1.9 % of 390 pixels.
  EXPECT_EQ(phone.clientWidth, 390);
  EXPECT_NEAR(phone.font, 390 * 0.019, 0.05);
  // On the wide screen: 16 pixels, the block in the middle, whole pixel lines.
  EXPECT_EQ(wide.font, 16);
  EXPECT_NEAR(wide.left, wide.clientWidth - wide.right, 1);
  EXPECT_EQ(wide.lineHeight, 18);
  // No line of the bulletin wrapped at either width: the same number of rows.
  EXPECT_EQ(std::lround(phone.height / phone.lineHeight),
            std::lround(wide.height / wide.lineHeight));
}

}  // namespace
}  // namespace veldrank::e2e
