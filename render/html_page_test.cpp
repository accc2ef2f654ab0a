#include "render/html_page.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/file_system.h"
#include "testing/fake_clock.h"
#include "testing/faulty_file_system.h"
#include "testing/logging_file_system.h"
#include "testing/temp_dir.h"

namespace veldrank {
namespace {

using ::testing::ElementsAre;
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

class MakeHtmlPageTest : public ::testing::Test {
 protected:
  void Write(const std::string& name, const std::string& contents) {
    std::ofstream(dir_ / name, std::ios::binary) << contents;
  }
  std::string Read(const std::string& name) {
    std::ifstream in(dir_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::set<std::string> Names() {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }
  // The page's bytes: the opening lines, the given lines and the closing lines.
  static std::string Page(const std::string& title, const std::vector<std::string>& lines) {
    std::string page = "<HTML>\r\n<TITLE> " + title + " </TITLE>\r\n<BODY>\r\n \r\n<PRE>\r\n";
    for (const std::string& line : lines) page += line + "\r\n";
    return page + "</PRE>\r\n \r\n</BODY>\r\n</HTML>\r\n";
  }

  TempDir dir_;
  std::unique_ptr<FileSystem> fs_ = MakeHostFileSystem();
  FakeClock clock_;
  std::string base_ = dir_ / "TOP";
};

TEST_F(MakeHtmlPageTest, CopiesTheTenLinesOfAPlainFileIntoAPageOfNineteen) {
  Write("TOP.ASC",
        " \r\n"
        "                 Legend of the Red Dragon - WARRIORS RANKINGS\r\n"
        "                        VeldRank v2.30 by the VeldRank developers\r\n"
        " \r\n"
        "    NAME                  EXPERIENCE      LEVEL   MASTERED  STATUS   TRAVEL\r\n"
        "-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-\r\n"
        "F T Ann <the> Bold & Co\r\n"
        "\xC4\xC4\xB3 Caf\x82 \xB0\xB1\xB2\xDB\r\n"
        "<MoRE>\x01\r\n"
        " \r\n");
  MakeHtmlPage(*fs_, clock_, base_, "PLAYER RANKINGS");

  const std::string page = Read("TOP.htm");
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
  // Only the plain file and its page remain: both lock files are gone.
  EXPECT_EQ(Names(), (std::set<std::string>{"TOP.ASC", "TOP.htm"}));
}

TEST_F(MakeHtmlPageTest, TitleIsEscapedLikeTheLines) {
  Write("TOP.ASC", "x\r\n");
  MakeHtmlPage(*fs_, clock_, dir_ / "TOP", "Tom & <Jerry> Caf\x82");
  EXPECT_THAT(Read("TOP.htm"),
              HasSubstr("\r\n<TITLE> Tom &amp; &lt;Jerry&gt; Caf&#233; </TITLE>\r\n"));
}

TEST_F(MakeHtmlPageTest, ReadsEveryLineEndAndCutsLinesTo255BeforeEscaping) {
  Write("TOP.asc", "a\nb\rc\r\n" + std::string(300, '<') +
                       "\r\n\x1A"
                       "after the end\r\n");
  MakeHtmlPage(*fs_, clock_, base_, "T");
  std::string cut;
  for (int i = 0; i < 255; ++i) cut += "&lt;";
  EXPECT_EQ(Read("TOP.htm"), Page("T", {"a", "b", "c", cut}));
}

TEST_F(MakeHtmlPageTest, AnEmptyPlainFileGivesTheFrameOfThePage) {
  Write("TOP.asc", "");
  MakeHtmlPage(*fs_, clock_, base_, "LORD IGMS INSTALLED");
  EXPECT_EQ(Read("TOP.htm"), Page("LORD IGMS INSTALLED", {}));
}

TEST_F(MakeHtmlPageTest, FindsThePlainFileWhateverItsLetterCase) {
  Write("TOP.ASC", "row\r\n");
  MakeHtmlPage(*fs_, clock_, base_, "T");
  EXPECT_EQ(Read("TOP.htm"), Page("T", {"row"}));
}

TEST_F(MakeHtmlPageTest, WithoutAPlainFileWritesNothing) {
  Write("TOP.ANS", "colour only\r\n");
  MakeHtmlPage(*fs_, clock_, base_, "T");
  EXPECT_EQ(Names(), (std::set<std::string>{"TOP.ANS"}));
}

TEST_F(MakeHtmlPageTest, APlainNameThatIsADirectoryWritesNothing) {
  std::filesystem::create_directory(dir_ / "TOP.asc");
  MakeHtmlPage(*fs_, clock_, base_, "T");
  EXPECT_EQ(Names(), (std::set<std::string>{"TOP.asc"}));
}

TEST_F(MakeHtmlPageTest, ReplacesAnExistingPage) {
  Write("TOP.htm", Page("OLD TITLE", std::vector<std::string>(40, "an older and longer line")));
  Write("TOP.asc", "new\r\n");
  MakeHtmlPage(*fs_, clock_, base_, "NEW");
  EXPECT_EQ(Read("TOP.htm"), Page("NEW", {"new"}));
}

TEST_F(MakeHtmlPageTest, LocksThePageThenThePlainFileAndReleasesBothBeforeClosing) {
  Write("TOP.asc", "row\r\n");
  testing::LoggingFileSystem logged(*fs_);
  MakeHtmlPage(logged, clock_, base_, "T");
  EXPECT_THAT(logged.log,
              ElementsAre("create TOP.htX", "create TOP.ASX", "open TOP.ASC", "create TOP.htm",
                          "remove TOP.htX", "remove TOP.ASX", "close TOP.ASC"));
}

TEST_F(MakeHtmlPageTest, APageThatCannotBeCreatedStopsTheRun) {
  Write("TOP.asc", "row\r\n");
  std::filesystem::create_directory(dir_ / "TOP.htm");
  try {
    MakeHtmlPage(*fs_, clock_, base_, "T");
    FAIL() << "no error";
  } catch (const RunStop& e) {
    EXPECT_EQ(e.code(), EISDIR);
    EXPECT_THAT(e.line(), HasSubstr("creating " + dir_ / "TOP.htm"));
  }
}

TEST_F(MakeHtmlPageTest, AFailingFileOperationStopsTheRun) {
  struct Case {
    const char* what;
    std::function<void(FaultyFileSystem&)> fault;
    std::function<void(testing::LoggingFileSystem&)> readFault;
    int code;
    std::string expected;
  } cases[] = {
      {"open plain", [](FaultyFileSystem& f) { f.FailOpenForReading(f.EndsWith(".asc"), EACCES); },
       nullptr, EACCES, "reading " + dir_ / "TOP.asc"},
      {"read plain", nullptr, [](testing::LoggingFileSystem& l) { l.readError = EIO; }, EIO,
       "reading " + dir_ / "TOP.asc"},
      {"first write", [](FaultyFileSystem& f) { f.FailWrite(f.EndsWith(".htm"), 1, ENOSPC); },
       nullptr, ENOSPC, "writing " + dir_ / "TOP.htm"},
      {"write of a copied line",
       [](FaultyFileSystem& f) { f.FailWrite(f.EndsWith(".htm"), 6, ENOSPC); }, nullptr, ENOSPC,
       "writing " + dir_ / "TOP.htm"},
      {"close", [](FaultyFileSystem& f) { f.FailClose(f.EndsWith(".htm"), EIO); }, nullptr, EIO,
       "closing " + dir_ / "TOP.htm"},
  };
  for (const Case& c : cases) {
    Write("TOP.asc", "row\r\n");
    FaultyFileSystem faulty(*fs_);
    testing::LoggingFileSystem logged(faulty);
    if (c.fault) c.fault(faulty);
    if (c.readFault) c.readFault(logged);
    try {
      MakeHtmlPage(logged, clock_, base_, "T");
      ADD_FAILURE() << c.what << ": no error";
    } catch (const RunStop& e) {
      EXPECT_EQ(e.code(), c.code) << c.what;
      EXPECT_THAT(e.line(), HasSubstr(c.expected)) << c.what;
    }
    std::filesystem::remove_all(dir_.path());
    std::filesystem::create_directory(dir_.path());
  }
}

}  // namespace
}  // namespace veldrank
