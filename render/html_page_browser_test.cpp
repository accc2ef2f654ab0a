// A plain page, loaded by a real browser (headless Chromium): the text it shows
// must be the plain file's text as code page 437 characters.
// Skipped when no Chromium is installed; VELDRANK_CHROMIUM may name the browser.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "render/cp437.h"
#include "render/html_page.h"
#include "testing/headless_chromium.h"
#include "testing/temp_dir.h"

namespace veldrank {
namespace {

std::string Cp437ToUtf8(std::string_view bytes) {
  std::string text;
  for (const char c : bytes) text += Utf8Of(Cp437CodePoint(static_cast<unsigned char>(c))).view();
  return text;
}

TEST(HtmlPageBrowserTest, BrowserShowsThePlainFilesCharacters) {
  std::string error;
  const std::optional<std::string> browser = testing::FindChromium(&error);
  ASSERT_TRUE(error.empty()) << error;
  if (!browser) GTEST_SKIP() << testing::kNoChromium;

  TempDir dir;
  const std::vector<std::string> plainLines = {
      " ",
      "    NAME & TITLE <of> the \"best\"",
      "\xDA\xC4\xC4\xC4\xBF",
      "\xB3 Caf\x82 \xE1 \xB3",
      "\xB0\xB1\xB2\xDB \xDB\xB2\xB1\xB0",
      "A<B&C > x",
      "<MoRE>",
  };
  std::unique_ptr<HtmlPage> page = MakePlainPage();
  std::string bytes;
  page->AppendOpening("BROWSER TEST", &bytes);
  for (const std::string& line : plainLines) page->AppendPlainLine(line, &bytes);
  page->AppendClosing(&bytes);
  std::ofstream(dir / "page.htm", std::ios::binary) << bytes;

  // The harness copies the text of the page's <pre> into its own DOM, which the
  // browser then prints.
  std::ofstream(dir / "harness.html", std::ios::binary)
      << "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>"
         "<pre id=\"shown\">not loaded</pre>"
         "<iframe src=\"page.htm\" onload=\"document.getElementById('shown').textContent = "
         "'[' + this.contentDocument.getElementsByTagName('pre')[0].textContent + ']';\">"
         "</iframe></body></html>";

  const testing::BrowserRun run =
      testing::RunHeadlessChromium(*browser, {"--dump-dom"}, "file://" + (dir / "harness.html"),
                                   dir / "profile", dir / "dom.html");
  ASSERT_TRUE(run.finished) << "the browser did not end within 60 s";
  ASSERT_EQ(run.exitCode, 0) << run.output;

  const std::optional<std::string> shown = testing::ShownText(run.output);
  ASSERT_TRUE(shown.has_value()) << run.output;

  // The parser drops the line end right after <PRE> and turns CR LF into LF.
  std::string expected = "[";
  for (const std::string& line : plainLines) expected += Cp437ToUtf8(line) + "\n";
  expected += "]";
  EXPECT_EQ(*shown, expected);
}

}  // namespace
}  // namespace veldrank
