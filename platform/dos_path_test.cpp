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
  for (const Case& c : cases) {
    EXPECT_EQ(DosPathToHost(c.dos), c.host) << "for " << c.dos;
  }
}

}  // namespace
}  // namespace veldrank
