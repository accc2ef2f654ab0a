#include "setup/startup_batch_kind.h"

#include <string>

#include <gtest/gtest.h>

namespace veldrank {
namespace {

TEST(StartupBatchKindTest, DosBatchFilesByNameOrByTheirLines) {
  const struct {
    const char* name;
    std::string contents;
    bool dos;
  } cases[] = {
      {"START.BAT", "cd \\lord\r\nlord\r\n", true},
      {"start.bat", "#!/bin/sh\nlord\n", true},  // the name decides
      {"/bbs/lord/Start.Bat", "", true},
      {"START", "cd \\lord\r\nlord\r\n", true},
      {"start.sh", "@echo off\r\n", true},
      {"start.sh", "#!/bin/sh\r\nlord\r\n", false},
      {"start.sh", "cd /lord\nlord\n", false},
      {"start.sh", "cd /lord\nlord\r\n", false},  // the first line decides
      {"start.sh", "lord", false},
      {"start.sh", "", false},
      {"START.BAK", "a\rb\r", false},
      {"BAT", "lord\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + testing::PrintToString(c.contents));
    EXPECT_EQ(IsDosBatchFile(c.name, c.contents), c.dos);
  }
}

TEST(StartupBatchKindTest, AnExecAsTheLastCommandEndsTheScript) {
  const char* const ending[] = {
      "#!/bin/sh\ncd /bbs/lord\nexec dosemu -t -E lord.exe\n",
      "exec dosemu\n\n# the game ends the door\n   \n",
      "exec dosbox -c lord.bat # no return\n",
      "  exec   dosemu",
      "exec dosemu -E \"lord.exe /n$1\" \\\n     -t\n",
      "cd /bbs/lord && exec dosemu\n",
      "cd /bbs/lord; exec dosemu;\n",
      "exec >>/bbs/lord/door.log 2>&1 dosemu\n",
      "exec 2> /bbs/lord/door.log dosemu\n",
      "TERM=ansi exec dosemu\n",
      "exec -a lord dosemu\n",
      "exec \"$@\"\r\n",
      "exec dosemu 'a; b' \"c | d\"\n",
  };
  for (const char* script : ending) {
    SCOPED_TRACE(testing::PrintToString(std::string(script)));
    EXPECT_TRUE(LastCommandIsExec(script));
  }
  const char* const goingOn[] = {
      "",
      "#!/bin/sh\ndosemu -E lord.exe\n",
      "exec dosemu\nlord\n",
      "exec >/bbs/lord/door.log 2>&1\n",
      "exec > /bbs/lord/door.log\n",
      "exec 3<&0 &>/dev/null\n",
      "exec\n",
      "exec dosemu &\n",
      "cat notes | exec dosemu\n",
      "exec dosemu | tee log\n",
      "# exec dosemu\n",
      "echo 'exec dosemu'\n",
      "echo done; # exec dosemu\n",
      "executor dosemu\n",
      "exec dosemu; lord\n",
      "if true; then\n  exec dosemu\nfi\n",
      "exec dosemu \\\n&& true",
  };
  for (const char* script : goingOn) {
    SCOPED_TRACE(testing::PrintToString(std::string(script)));
    EXPECT_FALSE(LastCommandIsExec(script));
  }
}

}  // namespace
}  // namespace veldrank
