#include "platform/dos_path.h"

#include <string>

#include <gtest/gtest.h>

namespace veldrank {
namespace {

TEST(DosPathToHostTest, MapsSeparatorsAndDropsDrive) {
  struct Case {
    std::string dos;
    std::string host;
  };
  const Case cases[] = {
      {"C:\\INTERNET\\LORD\\", "/INTERNET/LORD/"},
      {"C:PLAYER.DAT", "PLAYER.DAT"},
      {"d:\\bbs\\TOP.ANS", "/bbs/TOP.ANS"},
      {"\\BBS\\BULL", "/BBS/BULL"},
      {"LORD\\PLAYER.DAT", "LORD/PLAYER.DAT"},
      {"/bbs/lord/", "/bbs/lord/"},
      {"..\\lord\\.\\x", "../lord/./x"},
      {"", ""},
      {"C:", ""},
      // Only a leading letter and colon is a drive.
      {"1:\\x", "1:/x"},
      {"\\C:\\x", "/C:/x"},
      {"AB:x", "AB:x"},
      {"C", "C"},
  };
  // The form that writes into a text given: the same, whatever it held, and
  // the text without its drive is the host form's length.
  std::string reused = "a longer text that was there before any of them";
  for (const Case& c : cases) {
    EXPECT_EQ(DosPathToHost(c.dos), c.host) << "for " << c.dos;
    DosPathToHost(c.dos, &reused);
    EXPECT_EQ(reused, c.host) << "for " << c.dos;
    EXPECT_EQ(WithoutDrive(c.dos).size(), c.host.size()) << "for " << c.dos;
  }
}

TEST(WithBackslashTest, AppendsASeparatorWhereNoneEnds) {
  struct Case {
    std::string path;
    std::string expected;
  };
  const Case cases[] = {
      {"C:\\LORD", "C:\\LORD\\"},
      {"C:\\LORD\\", "C:\\LORD\\"},
      {"D:/GAMES/", "D:/GAMES/"},
      {"C:", "C:"},
      {"", ""},
      {"lord", "lord\\"},
  };
  for (const Case& c : cases) EXPECT_EQ(WithBackslash(c.path).str(), c.expected) << c.path;
}

TEST(WithoutExtensionTest, CutsAtTheLastFullStop) {
  struct Case {
    const char* path;
    const char* expected;
  };
  const Case cases[] = {
      {"C:\\VELDRANK\\ROMANTIC.TXT", "C:\\VELDRANK\\ROMANTIC"},
      {"C:\\VELDRANK\\A.B.C", "C:\\VELDRANK\\A.B"},
      {"C:\\VELDRANK\\ROMANTIC", "C:\\VELDRANK\\ROMANTIC"},
      {"C:\\BBS.V2\\ROMANTIC", "C:\\BBS.V2\\ROMANTIC"},
      {"/srv/bbs.v2/top.ten", "/srv/bbs.v2/top"},
      {"C:\\BBS.V2\\.PROFILE", "C:\\BBS.V2\\.PROFILE"},
      {".PROFILE", ".PROFILE"},
      {"X.", "X"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(WithoutExtension(c.path), c.expected) << c.path;
}

}  // namespace
}  // namespace veldrank
