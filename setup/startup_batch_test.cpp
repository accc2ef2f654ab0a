#include "setup/startup_batch.h"

#include <sys/stat.h>
#if !defined(_WIN32)
#include <unistd.h>
#endif

#include <cerrno>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/errors.h"
#include "testing/faulty_file_system.h"
#include "testing/setup_test_run.h"
#include "testing/step_recording_file_system.h"

namespace veldrank {
namespace {

using Lines = std::vector<std::string>;

// A game folder holding START.BAT; the program lives in /bbs/vr/ as "veldrank".
class StartupBatchTest : public testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(game_);
    t_.run.gameDirectory = game_ + "/";
    t_.run.homeDirectory = "/bbs/vr/";
  }

  // Runs the install or the removal with `typed` as the batch file's name.
  void Edit(bool install, const std::string& typed) {
    t_.keyboard.Line(typed).Keys("x");
    if (install) {
      InstallStartupLine(t_.run);
    } else {
      RemoveStartupLine(t_.run);
    }
    EXPECT_TRUE(t_.keyboard.Finished());
  }

  // The run on another file system, with the fixture's folders and keyboard.
  SetupContext RunOn(FileSystem& fs) {
    SetupContext run(fs, t_.clock, t_.console, t_.keyboard, t_.config);
    run.gameDirectory = t_.run.gameDirectory;
    run.homeDirectory = t_.run.homeDirectory;
    run.programName = t_.run.programName;
    return run;
  }

  std::string Batch() const { return SetupTestRun::ReadFile(game_ + "/START.BAT"); }
  // For large files: their sizes, then whether the bytes are the same.
  void ExpectBatch(const std::string& bytes) const {
    const std::string batch = Batch();
    EXPECT_EQ(batch.size(), bytes.size());
    EXPECT_TRUE(batch == bytes) << "START.BAT does not hold the bytes expected";
  }
  void SetBatch(std::string_view bytes) const {
    SetupTestRun::WriteFile(game_ + "/START.BAT", bytes);
  }

  using Snapshot = std::map<std::string, std::string>;
  // Every entry of the game folder with its bytes (a link: where it leads).
  Snapshot GameContents() const {
    Snapshot contents;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(game_)) {
      const std::string name = entry.path().lexically_relative(game_).generic_string();
      contents[name] = entry.is_symlink() ? "-> " + std::filesystem::read_symlink(entry).string()
                                          : SetupTestRun::ReadFile(entry.path().string());
    }
    return contents;
  }

  std::set<std::string> GameFiles() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(game_)) {
      names.insert(entry.path().lexically_relative(game_).generic_string());
    }
    return names;
  }

  SetupTestRun t_;
  std::string game_ = t_.dir / "lord";
};

TEST_F(StartupBatchTest, InstallAppendsTheProgramsLineOnALineOfItsOwn) {
  struct Case {
    std::string before;
    std::string after;
  };
  const Case cases[] = {
      {"cd \\lord\r\nlord\r\n", "cd \\lord\r\nlord\r\n/bbs/vr/veldrank\r\n"},
      {"cd /lord\nlord\n", "cd /lord\nlord\n/bbs/vr/veldrank\n"},
      {"cd /lord\nlord", "cd /lord\nlord\n/bbs/vr/veldrank\n"},
      {"cd \\lord\r\nlord", "cd \\lord\r\nlord\r\n/bbs/vr/veldrank\r\n"},
      {"lord", "lord\r\n/bbs/vr/veldrank\r\n"},
      {"a\rb\r", "a\rb\r/bbs/vr/veldrank\r\n"},
      {"", "/bbs/vr/veldrank\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.before));
    SetBatch(c.before);
    t_.console.lines.clear();
    Edit(true, "start.bat");
    EXPECT_EQ(Batch(), c.after);
  }
  EXPECT_EQ(t_.Screen(), (Lines{
                             "",
                             "",
                             "  Please enter the filename for your LORD Start-Up batch file.",
                             "    Your LORD Directory:  " + game_ + "/",
                             "    Example:  START.BAT.  Type your filename below:  ",
                             "  Type info here:  ",
                             "  Your data:  " + game_ + "/start.bat",
                             "  Verified existence of the LORD Start-Up batch file.",
                             "",
                             "  VeldRank installation is finished now.",
                             "",
                             "<MoRE>",
                         }));
}

// What Install did is kept for the closing screen; on a POSIX system it tells
// a DOS batch file (by its name, or by CR LF lines without a "#!" line) from a
// shell script, and leaves a script whose last command is an exec alone.
TEST_F(StartupBatchTest, InstallTellsDosBatchFilesFromShellScripts) {
  const std::string line = "/bbs/vr/veldrank";
  struct Case {
    const char* name;
    std::string before;
    bool hostRunsDosBatchFiles;
    StartupFileEdit done;
    const char* lineEnd;  // of the program's line added at the end
  };
  const Case cases[] = {
      {"START.BAT", "cd \\lord\r\nlord\r\n", false, StartupFileEdit::kAppendedToDosBatchFile,
       "\r\n"},
      {"door.bat", "#!/bin/sh\nlord\n", false, StartupFileEdit::kAppendedToDosBatchFile, "\n"},
      {"DOOR", "lord\r\n", false, StartupFileEdit::kAppendedToDosBatchFile, "\r\n"},
      {"door.sh", "#!/bin/sh\r\nlord\r\n", false, StartupFileEdit::kAppended, "\r\n"},
      {"door.sh", "cd /bbs/lord\ndosemu -E lord\n", false, StartupFileEdit::kAppended, "\n"},
      {"door.sh", "exec >door.log 2>&1\ndosemu -E lord\n", false, StartupFileEdit::kAppended, "\n"},
      // Windows runs any batch file itself: every file gets the line, as always.
      {"START.BAT", "lord\r\n", true, StartupFileEdit::kAppended, "\r\n"},
      {"door.sh", "exec dosemu\n", true, StartupFileEdit::kAppended, "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + testing::PrintToString(c.before));
    SetupTestRun::WriteFile(game_ + "/" + c.name, c.before);
    t_.run.hostRunsDosBatchFiles = c.hostRunsDosBatchFiles;
    t_.console.lines.clear();
    Edit(true, c.name);
    EXPECT_EQ(SetupTestRun::ReadFile(game_ + "/" + c.name), c.before + line + c.lineEnd);
    EXPECT_EQ(t_.run.lastStartupFileEdit, c.done);
    const Lines screen = t_.Screen();
    ASSERT_EQ(screen.size(), 12u);
    EXPECT_EQ(screen[9], "  VeldRank installation is finished now.") << "the screen as always";
    std::filesystem::remove(game_ + "/" + c.name);
  }
  SetBatch("lord\r\n" + line + "\r\n");
  Edit(false, "START.BAT");
  EXPECT_EQ(Batch(), "lord\r\n");
  EXPECT_EQ(t_.run.lastStartupFileEdit, StartupFileEdit::kRemoved);
}

TEST_F(StartupBatchTest, InstallAddsNothingAfterAScriptsClosingExec) {
  const std::string scripts[] = {
      "#!/bin/sh\ncd /bbs/lord\nexec dosemu -E \"lord.exe /n$1\"\n",
      "cd /bbs/lord && exec dosbox -c lord.bat \\\n  -exit\n\n# done\n",
  };
  for (const std::string& script : scripts) {
    SCOPED_TRACE(testing::PrintToString(script));
    SetupTestRun::WriteFile(game_ + "/lord.sh", script);
    t_.run.hostRunsDosBatchFiles = false;
    t_.console.lines.clear();
    const Snapshot before = GameContents();
    Edit(true, "lord.sh");
    EXPECT_EQ(GameContents(), before) << "nothing changed, no lock or temporary file left";
    EXPECT_EQ(t_.run.lastStartupFileEdit, StartupFileEdit::kLeftAfterExec);
    EXPECT_EQ(t_.Screen(),
              (Lines{
                  "",
                  "",
                  "  Please enter the filename for your LORD Start-Up batch file.",
                  "    Your LORD Directory:  " + game_ + "/",
                  "    Example:  START.BAT.  Type your filename below:  ",
                  "  Type info here:  ",
                  "  Your data:  " + game_ + "/lord.sh",
                  "  Verified existence of the LORD Start-Up batch file.",
                  "  ERROR:  That script ends in exec: a line added after it would never run!",
                  "  Nothing was changed. See \"On today's boards\" in the README (man veldrank).",
                  "",
                  "<MoRE>",
              }));
    // Taking the program's lines out of such a script is no fault.
    SetupTestRun::WriteFile(game_ + "/lord.sh", "/bbs/vr/veldrank\n" + script);
    Edit(false, "lord.sh");
    EXPECT_EQ(SetupTestRun::ReadFile(game_ + "/lord.sh"), script);
    EXPECT_EQ(t_.run.lastStartupFileEdit, StartupFileEdit::kRemoved);
  }
}

TEST_F(StartupBatchTest, RemovalDropsEveryLineNamingTheProgram) {
  struct Case {
    std::string programName;
    std::string before;
    std::string after;
  };
  const Case cases[] = {
      {"veldrank", "cd /lord\nlord\n/bbs/vr/veldrank\n", "cd /lord\nlord\n"},
      {"veldrank", "@echo off\r\nREM VelDrank bulletins\r\ncd \\VELDRANK\r\nLORD.EXE\r\n",
       "@echo off\r\nLORD.EXE\r\n"},
      {"veldrank", "Lord\nlord.exe\n", "Lord\nlord.exe\n"},
      {"veldrank", "a\nb", "a\nb\n"},
      {"veldrank", "a\r\nb\rc\nd", "a\r\nb\r\nc\r\nd\r\n"},
      // A program started under another name is named by its own line.
      {"vrank", "lord\n/bbs/vr/vrank\n", "lord\n"},
      // A line of the sysop's is kept whole, whatever its length.
      {"veldrank", "echo " + std::string(300, 'x') + "\n", "echo " + std::string(300, 'x') + "\n"},
      {"veldrank", "echo " + std::string(300, 'x') + "veldrank\nlord\n", "lord\n"},
      {"veldrank", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.before.substr(0, 60)));
    t_.run.programName = c.programName;
    SetBatch(c.before);
    t_.console.lines.clear();
    Edit(false, "START.BAT");
    EXPECT_EQ(Batch(), c.after);
    EXPECT_EQ(GameFiles(), std::set<std::string>{"START.BAT"}) << "no temporary file left";
  }
  const Lines screen = t_.Screen();
  ASSERT_EQ(screen.size(), 12u);
  EXPECT_EQ(screen[6], "  Your data:  " + game_ + "/START.BAT");
  EXPECT_EQ(screen[9], "   VeldRank Un-installation is finished now.");
}

TEST_F(StartupBatchTest, InstallingTwiceAddsTwoLinesAndOneRemovalTakesBoth) {
  SetBatch("lord\n");
  Edit(true, "START.BAT");
  Edit(true, "START.BAT");
  EXPECT_EQ(Batch(), "lord\n/bbs/vr/veldrank\n/bbs/vr/veldrank\n");
  Edit(false, "START.BAT");
  EXPECT_EQ(Batch(), "lord\n");
}

TEST_F(StartupBatchTest, RemovalKeepsTheFilesNameAndPermissions) {
  SetBatch("#!/bin/sh\nlord\n/bbs/vr/veldrank\n");
#if !defined(_WIN32)  // Windows keeps no permission bits
  ASSERT_EQ(chmod((game_ + "/START.BAT").c_str(), 0750), 0);
#endif
  Edit(false, "start.bat");  // found case-blind
  EXPECT_EQ(GameFiles(), std::set<std::string>{"START.BAT"});
  EXPECT_EQ(Batch(), "#!/bin/sh\nlord\n");
#if !defined(_WIN32)
  struct stat info {};
  ASSERT_EQ(stat((game_ + "/START.BAT").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0750u);
#endif
}

TEST_F(StartupBatchTest, AFileThatIsNotThereChangesNothing) {
  SetBatch("lord\n");
  for (const std::string& typed : {std::string("nothere.bat"), std::string(""),
                                   game_ + "/START.BAT", std::string("\\START.BAT\\")}) {
    for (bool install : {true, false}) {
      SCOPED_TRACE(typed + (install ? " install" : " removal"));
      t_.console.lines.clear();
      Edit(install, typed);
      EXPECT_EQ(Batch(), "lord\n");
      const std::string path = game_ + "/" + typed;
      EXPECT_EQ(t_.Screen(), (Lines{
                                 "",
                                 "",
                                 "  Please enter the filename for your LORD Start-Up batch file.",
                                 "    Your LORD Directory:  " + game_ + "/",
                                 "    Example:  START.BAT.  Type your filename below:  ",
                                 "  Type info here:  ",
                                 "  Your data:  " + path,
                                 "  Sorry, I can't find " + path + ".",
                                 "  Please give the correct name of your LORD batch file.",
                                 "",
                                 "<MoRE>",
                             }));
    }
  }
  EXPECT_EQ(GameFiles(), std::set<std::string>{"START.BAT"});
}

TEST_F(StartupBatchTest, FailedMoveLeavesTheBatchFileAndNoTemporaryFile) {
  std::filesystem::create_directories(game_ + "/door");
  SetupTestRun::WriteFile(game_ + "/door/START.BAT", "lord\r\n/bbs/vr/veldrank\r\n");
  FaultyFileSystem faulty(*t_.fs);
  faulty.FailRename(FaultyFileSystem::EndsWith("VELDRANK.$$$"), EXDEV);
  SetupContext run = RunOn(faulty);
  t_.keyboard.Line("door\\START.BAT");
  try {
    RemoveStartupLine(run);
    FAIL() << "no error";
  } catch (const RunStop& error) {
    EXPECT_EQ(error.code(), EXDEV);
  }
  EXPECT_EQ(GameFiles(), (std::set<std::string>{"door", "door/START.BAT"}));
  EXPECT_EQ(SetupTestRun::ReadFile(game_ + "/door/START.BAT"), "lord\r\n/bbs/vr/veldrank\r\n");
}

TEST_F(StartupBatchTest, FileErrorsStopTheEditWithTheBatchFileIntact) {
  struct Case {
    bool install;
    void (*fault)(FaultyFileSystem&);
  };
  const Case cases[] = {
      {true, [](FaultyFileSystem& f) { f.FailCreate(FaultyFileSystem::AnyPath(), EACCES); }},
      {true, [](FaultyFileSystem& f) { f.FailWrite(FaultyFileSystem::AnyPath(), 1, ENOSPC); }},
      {true, [](FaultyFileSystem& f) { f.FailOpenForReading(FaultyFileSystem::AnyPath(), EIO); }},
      {false, [](FaultyFileSystem& f) { f.FailOpenForReading(FaultyFileSystem::AnyPath(), EIO); }},
      {false, [](FaultyFileSystem& f) { f.FailCreate(FaultyFileSystem::AnyPath(), EACCES); }},
      {false, [](FaultyFileSystem& f) { f.FailWrite(FaultyFileSystem::AnyPath(), 1, ENOSPC); }},
      {false, [](FaultyFileSystem& f) { f.FailClose(FaultyFileSystem::AnyPath(), EIO); }},
      {false, [](FaultyFileSystem& f) { f.FailSync(FaultyFileSystem::AnyPath(), EIO); }},
      {true, [](FaultyFileSystem& f) { f.FailRename(FaultyFileSystem::AnyPath(), EXDEV); }},
      {false, [](FaultyFileSystem& f) { f.FailRename(FaultyFileSystem::AnyPath(), EXDEV); }},
  };
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(i++);
    SetBatch("lord\n/bbs/vr/veldrank\n");
    FaultyFileSystem faulty(*t_.fs);
    c.fault(faulty);
    SetupContext run = RunOn(faulty);
    t_.keyboard.Line("START.BAT");
    EXPECT_THROW(c.install ? InstallStartupLine(run) : RemoveStartupLine(run), RunStop);
    EXPECT_GT(faulty.failures(), 0);
    EXPECT_EQ(Batch(), "lord\n/bbs/vr/veldrank\n");
    EXPECT_EQ(GameFiles(), std::set<std::string>{"START.BAT"}) << "no temporary file, no lock";
  }
}

// The game's own files, the program's configuration (in any letter case and
// by any path to it), and files holding binary bytes are refused with a line
// saying so: nothing is written.
TEST_F(StartupBatchTest, GameFilesAndBinaryFilesAreRefused) {
  // The program's home is the fixture's folder, above the game's; on DOS it is
  // often the game's own.
  const std::string settings = "TRUE\r\nC:\\VELDRANK\\TOP\r\n";
  SetupTestRun::WriteFile(t_.run.configPath.str(), settings);
  SetupTestRun::WriteFile(game_ + "/VELDRANK.CFG", settings);
  SetupTestRun::WriteFile(game_ + "/PLAYER.DAT", std::string(236, '\0'));
  SetupTestRun::WriteFile(game_ + "/3RDPARTY.DAT", "; modules\r\n");
  SetupTestRun::WriteFile(game_ + "/LORD.EXE", "MZ");
  SetupTestRun::WriteFile(game_ + "/out.12", "is away\r\n");
  SetupTestRun::WriteFile(game_ + "/NOTES.TXT", std::string("lord\n\0\n", 7));
  const std::string own = "  ERROR:  That is one of the game's own files, not its batch file!";
  const std::string binary = "  ERROR:  That file holds binary data, not batch file lines!";
  struct Case {
    const char* typed;
    std::string refusal;
  };
  std::vector<Case> cases = {
      {"player.dat", own},       {"3RDPARTY.DAT", own},           {"LORD.EXE", own},
      {"OUT.12", own},           {"VELDRANK.CFG", own},           {"veldrank.cfg", own},
      {"..\\VelDrank.Cfg", own}, {"..\\lord\\VELDRANK.CFG", own}, {"notes.txt", binary},
  };
#if !defined(_WIN32)  // a link to a game file is one of the game's files
  std::filesystem::create_symlink(game_ + "/PLAYER.DAT", game_ + "/GAME.BAT");
  cases.push_back({"GAME.BAT", own});
  std::filesystem::create_symlink("../VELDRANK.CFG", game_ + "/SETUP.BAT");
  cases.push_back({"SETUP.BAT", own});
#else  // the system drops a last name's trailing dots and blanks
  cases.push_back({"VELDRANK.CFG.", own});
  cases.push_back({"veldrank.cfg ", own});
#endif
  for (const Case& c : cases) {
    for (const bool install : {true, false}) {
      SCOPED_TRACE(std::string(c.typed) + (install ? " install" : " removal"));
      const Snapshot before = GameContents();
      t_.console.lines.clear();
      Edit(install, c.typed);
      const Lines screen = t_.Screen();
      ASSERT_EQ(screen.size(), 10u);
      EXPECT_EQ(screen[6], "  Your data:  " + game_ + "/" + c.typed);
      EXPECT_EQ(screen[7], c.refusal);
      EXPECT_EQ(screen[9], "<MoRE>");
      EXPECT_EQ(GameContents(), before);
      EXPECT_EQ(SetupTestRun::ReadFile(t_.run.configPath.str()), settings);
    }
  }
}

// A batch file of at most 1 MiB is edited whole; a larger one is refused, as
// it could not be written back whole.
TEST_F(StartupBatchTest, BatchFileOverOneMebibyteIsRefusedOneOfThatSizeEditedWhole) {
  constexpr std::size_t kLimit = 1024 * 1024;
  const std::string tooLarge = "  ERROR:  That file is too large for a batch file!";
  for (const std::size_t size : {kLimit, kLimit + 1, std::size_t{1512000}}) {
    std::string lines;
    while (lines.size() < size) lines += "echo " + std::to_string(lines.size()) + "\n";
    lines.resize(size - 1);
    lines += "\n";
    for (const bool install : {true, false}) {
      SCOPED_TRACE(std::to_string(size) + (install ? " install" : " removal"));
      SetBatch(lines);
      t_.console.lines.clear();
      Edit(install, "START.BAT");
      const Lines screen = t_.Screen();
      if (size > kLimit) {
        ASSERT_EQ(screen.size(), 10u);
        EXPECT_EQ(screen[7], tooLarge);
        ExpectBatch(lines);
      } else {
        ASSERT_EQ(screen.size(), 12u);
        EXPECT_EQ(screen[7], "  Verified existence of the LORD Start-Up batch file.");
        ExpectBatch(install ? lines + "/bbs/vr/veldrank\n" : lines);
      }
      EXPECT_EQ(GameFiles(), std::set<std::string>{"START.BAT"});
    }
  }
}

// The edit under the batch file's lock: the file is read after the lock is
// taken, the new content is on the disk before it takes the file's place, and
// the lock goes only after that. So a power cut never leaves an empty batch
// file, and of two SETUPs editing it at once neither loses the other's line.
TEST_F(StartupBatchTest, EditReadsUnderTheLockAndIsFlushedBeforeItTakesThePlace) {
  for (const bool install : {true, false}) {
    SCOPED_TRACE(install ? "install" : "removal");
    SetBatch("lord\n/bbs/vr/veldrank\n");
    StepRecordingFileSystem steps(*t_.fs);
    SetupContext run = RunOn(steps);
    t_.keyboard.Line("START.BAT").Keys("x");
    install ? InstallStartupLine(run) : RemoveStartupLine(run);
    EXPECT_EQ(steps.steps, (Lines{
                               "open START.BAT",  // the check of what the file holds
                               "create START.BAX",
                               "open START.BAT",
                               "create VELDRANK.$$$",
                               "write VELDRANK.$$$",
                               "sync VELDRANK.$$$",
                               "close VELDRANK.$$$",
                               "rename VELDRANK.$$$ START.BAT",
                               "remove START.BAX",
                           }));
  }
}

// Another program makes the batch file larger than 1 MiB after it was checked
// and before its lock is taken: it is not written back cut to what was read.
TEST_F(StartupBatchTest, BatchFileGrownPastTheLimitAfterItsCheckIsNotWrittenBackCut) {
  const std::string grown = "lord\n" + std::string(1024 * 1024, '#') + "\n";
  for (const bool install : {true, false}) {
    SCOPED_TRACE(install ? "install" : "removal");
    SetBatch("lord\n");
    StepRecordingFileSystem steps(*t_.fs);
    steps.afterStep = [&](const std::string& step) {
      if (step == "create START.BAX") SetBatch(grown);
    };
    SetupContext run = RunOn(steps);
    t_.keyboard.Line("START.BAT");
    try {
      install ? InstallStartupLine(run) : RemoveStartupLine(run);
      ADD_FAILURE() << "no error";
    } catch (const RunStop& error) {
      EXPECT_EQ(error.code(), EFBIG);
    }
    ExpectBatch(grown);
    EXPECT_EQ(GameFiles(), std::set<std::string>{"START.BAT"}) << "no temporary file, no lock";
  }
}

#if !defined(_WIN32)  // owners, groups, modes and links made freely are POSIX's
// A batch file that is a link is edited where it leads, which keeps its owner,
// group and mode; the link stays.
TEST_F(StartupBatchTest, ALinkedBatchFileIsEditedAtItsTarget) {
  std::filesystem::create_directories(game_ + "/scripts");
  SetupTestRun::WriteFile(game_ + "/scripts/start.sh", "#!/bin/sh\nlord\n");
  ASSERT_EQ(chmod((game_ + "/scripts/start.sh").c_str(), 0751), 0);
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown((game_ + "/scripts/start.sh").c_str(), 4321, 8765), 0);
  }
  std::filesystem::create_symlink("scripts/start.sh", game_ + "/START.BAT");
  Edit(true, "START.BAT");
  EXPECT_TRUE(std::filesystem::is_symlink(game_ + "/START.BAT"));
  EXPECT_EQ(Batch(), "#!/bin/sh\nlord\n/bbs/vr/veldrank\n");
  struct stat info {};
  ASSERT_EQ(stat((game_ + "/scripts/start.sh").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0751u);
  if (root) {
    EXPECT_EQ(info.st_uid, 4321u);
    EXPECT_EQ(info.st_gid, 8765u);
  }
  EXPECT_EQ(GameFiles(), (std::set<std::string>{"START.BAT", "scripts", "scripts/start.sh"}));
}
#endif

}  // namespace
}  // namespace veldrank
