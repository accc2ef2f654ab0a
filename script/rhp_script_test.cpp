#include "script/rhp_script.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "testing/bulletin_test_run.h"
#include "testing/faulty_file_system.h"
#include "testing/logging_file_system.h"

namespace veldrank {
namespace {

using ::testing::ElementsAre;

const std::string kScript =
    "@;@@PROGRAM@ VeldRank\r\n@;@@VERSION@ 2.30\r\n@LISTNAME@ Levels\r\n@LISTCOLOR@ `!\r\n"
    "@SORTBY@ LEVEL\r\n@COLUMNS@ NAME,LEVEL\r\n";

class ReadRhpScriptTest : public ::testing::Test {
 protected:
  ReadRhpScriptTest() {
    std::filesystem::create_directory(t_.dir / "home");
    std::filesystem::create_directory(t_.dir / "out");
    PlayerSpec ann;
    ann.name = "Ann";
    ann.level = 7;
    t_.SetPlayers({ann});
  }

  // The script in the home folder and slot 13 naming it, as `run` sees them.
  void Configure(BatchContext& run, const std::string& script) {
    std::ofstream(t_.dir / "home/LEVELS.RHP", std::ios::binary) << script;
    run.homeDirectory = t_.dir / "home/";
    t_.config[13] = {true, "LEVELS.RHP;" + (t_.dir / "out/LEVELS")};
    run.players = t_.run.players;
  }
  std::vector<std::string> OutputFiles() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(t_.dir / "out")) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  TestRun t_;
};

TEST_F(ReadRhpScriptTest, ReadsTheScriptUnderItsLockThenWritesItsBulletin) {
  testing::LoggingFileSystem logging(*t_.fs);
  BatchContext run(logging, t_.clock, t_.console, t_.config);
  Configure(run, kScript);
  RunRhpScript(run, 13);
  ASSERT_GE(logging.log.size(), 4u);
  EXPECT_THAT(
      std::vector<std::string>(logging.log.begin(), logging.log.begin() + 4),
      ElementsAre("create LEVELS.RHX", "open LEVELS.RHP", "remove LEVELS.RHX", "close LEVELS.RHP"));
  EXPECT_THAT(OutputFiles(), ElementsAre("LEVELS.ANS", "LEVELS.ASC"));
  EXPECT_EQ(t_.Lines("out/LEVELS.ASC").at(6), "  Ann" + std::string(17, ' ') + "7");
  EXPECT_FALSE(std::filesystem::exists(t_.dir / "home/LEVELS.RHX"));
}

TEST_F(ReadRhpScriptTest, RemovesAStaleLockOfTheScript) {
  Configure(t_.run, kScript);
  std::ofstream(t_.dir / "home/LEVELS.RHX") << "";
  RunRhpScript(t_.run, 13);
  EXPECT_FALSE(std::filesystem::exists(t_.dir / "home/LEVELS.RHX"));
  EXPECT_THAT(OutputFiles(), ElementsAre("LEVELS.ANS", "LEVELS.ASC"));
}

TEST_F(ReadRhpScriptTest, ARejectedScriptChangesNoFile) {
  for (const std::string& script :
       {kScript + "@SORTBY@ NAME\r\n", kScript + "@;@@VERSION@ 2.3\r\n",
        kScript.substr(0, kScript.find("@COLUMNS@")) + "\x1a" + "@COLUMNS@ NAME\r\n"}) {
    SCOPED_TRACE(script);
    std::ofstream(t_.dir / "out/LEVELS.ASC", std::ios::binary) << "last run's\r\n";
    Configure(t_.run, script);
    RunRhpScript(t_.run, 13);
    EXPECT_THAT(OutputFiles(), ElementsAre("LEVELS.ASC"));
    EXPECT_EQ(t_.Read("out/LEVELS.ASC"), "last run's\r\n");
    EXPECT_TRUE(t_.console.lines.empty());
    EXPECT_FALSE(std::filesystem::exists(t_.dir / "home/LEVELS.RHX"));
  }
}

TEST_F(ReadRhpScriptTest, AScriptThatCannotBeReadAfterAllCountsAsEmpty) {
  for (const bool failOpen : {true, false}) {
    SCOPED_TRACE(failOpen ? "open fails" : "read fails");
    testing::LoggingFileSystem logging(*t_.fs);
    FaultyFileSystem faulty(logging);
    if (failOpen) {
      faulty.FailOpenForReading(FaultyFileSystem::EndsWith("LEVELS.RHP"), EACCES);
    } else {
      logging.readError = EIO;
    }
    BatchContext run(faulty, t_.clock, t_.console, t_.config);
    Configure(run, kScript);
    RunRhpScript(run, 13);
    EXPECT_THAT(OutputFiles(), ElementsAre());
    EXPECT_FALSE(std::filesystem::exists(t_.dir / "home/LEVELS.RHX"));
  }
}

}  // namespace
}  // namespace veldrank
