#include "platform/posix/case_blind_paths.h"

#include <string>

#include <gtest/gtest.h>

namespace veldrank {
namespace {

// The host path of a DOS text whose parts all exist as given: the drive left
// out, backslashes made slashes, empty parts dropped, a root and a final
// separator kept. Touches no disk.
TEST(CaseBlindPathsTest, AsGivenMapsTheTextAndDropsEmptyParts) {
  const struct Case {
    const char* dos;
    const char* host;
  } cases[] = {
      {"", ""},
      {"C:", ""},
      {"C:\\GAME\\PLAYER.DAT", "/GAME/PLAYER.DAT"},
      {"GAME\\PLAYER.DAT", "GAME/PLAYER.DAT"},
      {"\\\\GAME\\\\\\PLAYER.DAT", "/GAME/PLAYER.DAT"},
      {"/srv//bbs/", "/srv/bbs/"},
      {"/", "/"},
      {"//", "/"},
      {"a/", "a/"},
      {"./a/../b", "./a/../b"},
  };
  for (const Case& c : cases) EXPECT_EQ(CaseBlindPaths::AsGiven(c.dos), c.host) << c.dos;
}

}  // namespace
}  // namespace veldrank
