// SETUP seen from outside: the built program in a pseudo-terminal, typed at as a
// sysop would, then the VELDRANK.CFG it wrote (or that it wrote none) and the
// start-up batch file's bytes; and setup whose standard input ends early. The
// setup pauses are real here, a few seconds in all.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/harness.h"
#include "tests/e2e/terminal_session.h"

namespace veldrank::e2e {
namespace {

using Lines = std::vector<std::string>;

const std::string kMenuPrompt = "Your choice [E]>>>---> ";
const std::string kListPrompt = "Your choice [Q]>>>---> ";

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

unsigned ModeBits(const std::string& path) {
  struct stat info {};
  stat(path.c_str(), &info);
  return static_cast<unsigned>(info.st_mode & 07777);
}

// Setup started without a configuration writes none of its own accord: every
// test below that must not save starts that way, where leaving would save.
Slots FirstRunSlots() {
  Slots slots;
  for (Slot& slot : slots) slot.path = "- NOT USED -";
  slots[9].path = "C:\\INTERNET\\LORD\\";
  slots[20].path = "FALSE";
  return slots;
}

class SetupRunTest : public testing::Test {
 protected:
  TerminalSession Start() { return TerminalSession(box_.program(), {"setup"}, box_.elsewhere()); }

  Sandbox box_;
};

TEST_F(SetupRunTest, FirstRunLeftWithEnterSavesTheDefaults) {
  TerminalSession session = Start();
  ASSERT_TRUE(session.WaitFor(kMenuPrompt));
  session.PressKeys("\r");
  EXPECT_EQ(session.WaitForExit(), 0);
  EXPECT_EQ(Sandbox::ReadFile(box_.configPath()), ConfigText(FirstRunSlots()));
  EXPECT_TRUE(session.ModeIsAsFound());

  const Lines screen = ScreenLines(session.output());
  const Lines menu = {
      "    (L) Specify LORD Directory:  C:\\INTERNET\\LORD\\",
      "        VeldRank Directory:      " + box_.home() + "/",
      "    (P) Use BBS Pause codes?   : - NOT USED -",
      "    (H) Create HTML Bulletins? :  FALSE",
  };
  auto at = std::search(screen.begin(), screen.end(), menu.begin(), menu.end());
  EXPECT_NE(at, screen.end()) << testing::PrintToString(screen);
  EXPECT_NE(std::find(screen.begin(), screen.end(), kMenuPrompt + "E"), screen.end());
  EXPECT_NE(
      std::find(screen.begin(), screen.end(), "  The VeldRank Setup process is completed now."),
      screen.end());
  EXPECT_EQ(session.output().substr(session.output().size() - 4), "\033[0m")
      << "the colours in force at the start are put back last";
}

TEST_F(SetupRunTest, LeavingWithoutAChangeWritesNothing) {
  Slots slots = DefaultSlots("C:\\LORD\\");
  slots[19].path = "Ezycom";
  // Written back, the lower-case flag line would read "FALSE".
  std::string config = ConfigText(slots);
  config.replace(0, 5, "false");
  Sandbox::WriteFile(box_.configPath(), config);
  TerminalSession session = Start();
  ASSERT_TRUE(session.WaitFor(kMenuPrompt));
  session.PressKeys("e");
  EXPECT_EQ(session.WaitForExit(), 0);
  EXPECT_EQ(Sandbox::ReadFile(box_.configPath()), config);
  EXPECT_TRUE(session.ModeIsAsFound());
}

TEST_F(SetupRunTest, ASysopConfiguresEverythingAndInstallsTheStartupLine) {
  const std::string lord = box_.game() + "/Lord";
  Sandbox::MakeDirectory(lord);
  Sandbox::WriteFile(lord + "/lord.exe", "MZ");
  Sandbox::WriteFile(lord + "/start.bat", "#!/bin/sh\ncd /bbs/lord\n./lord");
  ASSERT_EQ(chmod((lord + "/start.bat").c_str(), 0755), 0);

  TerminalSession session = Start();
  ASSERT_TRUE(session.WaitFor(kMenuPrompt));
  session.PressKeys("l");
  ASSERT_TRUE(session.WaitFor("Path to LORD files (EX. C:\\Internet\\Lord\\)? "));
  session.TypeLine(box_.game() + "/lord/");  // LORD.EXE is found case-blind
  ASSERT_TRUE(session.WaitFor("Your LORD path was accepted."));

  ASSERT_TRUE(session.WaitFor(kMenuPrompt));
  session.PressKeys("P");
  ASSERT_TRUE(session.WaitFor("Your choice [Q]>>>---> "));
  session.PressKeys("w");

  ASSERT_TRUE(session.WaitFor(kMenuPrompt));
  session.PressKeys("h");
  ASSERT_TRUE(session.WaitFor("(y/N) : "));
  session.PressKeys("y");
  ASSERT_TRUE(session.WaitFor("screen in 3 seconds."));

  ASSERT_TRUE(session.WaitFor(kMenuPrompt));
  session.PressKeys("1");
  ASSERT_TRUE(session.WaitFor(kListPrompt));
  session.PressKeys("2");
  ASSERT_TRUE(session.WaitFor("Example filename: ROMANTIC "));
  session.TypeLine("romantic.txt");
  ASSERT_TRUE(session.WaitFor(kListPrompt));
  session.PressKeys("1");
  session.PressKeys("\r");
  ASSERT_TRUE(session.WaitFor("Example filename: ROMANTIC "));
  session.TypeLine("players");
  ASSERT_TRUE(session.WaitFor(kListPrompt));
  session.PressKeys("\033[6~");  // Page Down: its second code is a Q
  ASSERT_TRUE(session.WaitFor("Returning to Main Menu in 2 seconds."));

  ASSERT_TRUE(session.WaitFor(kMenuPrompt));
  session.PressKeys("2");
  ASSERT_TRUE(session.WaitFor(kListPrompt));
  session.PressKeys("1");
  session.PressKeys("\r");
  ASSERT_TRUE(session.WaitFor("(no path, with extension): "));
  session.TypeLine("strength.rhp");
  ASSERT_TRUE(session.WaitFor("(no extensions): "));
  session.TypeLine("strength");
  ASSERT_TRUE(session.WaitFor(kListPrompt));
  session.PressKeys("q");
  ASSERT_TRUE(session.WaitFor("Returning to Main Menu in 2 seconds."));

  ASSERT_TRUE(session.WaitFor(kMenuPrompt));
  session.PressKeys("i");
  ASSERT_TRUE(session.WaitFor("Type info here:  "));
  session.TypeLine("START.BAT");
  ASSERT_TRUE(session.WaitFor("<MoRE>"));
  session.PressKeys("\033[B");  // Down: its second code ends the pause

  ASSERT_TRUE(session.WaitFor(kMenuPrompt));
  session.PressKeys("E");
  EXPECT_EQ(session.WaitForExit(), 0);
  EXPECT_TRUE(session.ModeIsAsFound());

  const std::string home = UpperCased(box_.home() + "/");
  Slots slots = FirstRunSlots();
  slots[0] = {true, home + "PLAYERS"};
  slots[1] = {true, home + "ROMANTIC"};
  slots[9] = {true, UpperCased(box_.game() + "/lord/")};
  slots[12] = {true, "STRENGTH.RHP;" + home + "STRENGTH"};
  slots[19].path = "Wildcat!";
  slots[20] = {true, "HTML TRUE"};
  EXPECT_EQ(Sandbox::ReadFile(box_.configPath()), ConfigText(slots));
  EXPECT_EQ(Sandbox::ReadFile(lord + "/start.bat"),
            "#!/bin/sh\ncd /bbs/lord\n./lord\n" + box_.program() + "\n");
  EXPECT_EQ(ModeBits(lord + "/start.bat"), 0755u);
  for (const char* name : {"PLAYERS", "ROMANTIC", "STRENGTH", "romantic", "players"}) {
    EXPECT_FALSE(Exists(box_.home() + "/" + name)) << name << ": the creation test leaves no file";
  }
}

TEST_F(SetupRunTest, RemovalTakesOutEveryLineNamingTheProgram) {
  Slots slots = DefaultSlots(box_.game() + "/");
  slots[19].path = "Ezycom";
  box_.WriteConfig(slots);
  const std::string batch = box_.game() + "/START.BAT";
  Sandbox::WriteFile(batch, "@echo off\r\nREM VeldRank bulletins\r\nLORD.EXE\r\n" + box_.program() +
                                "\r\ncd ..\r\n");
  ASSERT_EQ(chmod(batch.c_str(), 0700), 0);

  TerminalSession session = Start();
  ASSERT_TRUE(session.WaitFor(kMenuPrompt));
  session.PressKeys("u");
  ASSERT_TRUE(session.WaitFor("Path to LORD files (EX. C:\\Internet\\Lord\\)? "));
  session.TypeLine("");  // the configured directory, upper-cased
  ASSERT_TRUE(session.WaitFor("Type info here:  "));
  session.TypeLine("start.bat");
  ASSERT_TRUE(session.WaitFor("Un-installation is finished now."));
  ASSERT_TRUE(session.WaitFor("<MoRE>"));
  session.PressKeys(" ");
  ASSERT_TRUE(session.WaitFor(kMenuPrompt));
  session.PressKeys("q");
  EXPECT_EQ(session.WaitForExit(), 0);

  EXPECT_EQ(Sandbox::ReadFile(batch), "@echo off\r\nLORD.EXE\r\ncd ..\r\n");
  EXPECT_EQ(ModeBits(batch), 0700u);
  const Snapshot game = Sandbox::SnapshotOf(box_.game());
  EXPECT_EQ(game.size(), 1u) << "no temporary file left";
  // Accepting the directory marks a change: the configuration is saved.
  slots[9].path = UpperCased(box_.game() + "/");
  EXPECT_EQ(Sandbox::ReadFile(box_.configPath()), ConfigText(slots));
}

// A Linux door script that ends in exec gets no line after it, where the line
// would never run: the script stays as it was, and both screens say why.
TEST_F(SetupRunTest, InstallLeavesADoorScriptEndingInExecAlone) {
  box_.WriteConfig(DefaultSlots(box_.game() + "/"));
  const std::string script = "#!/bin/sh\ncd /bbs/lord\nexec dosemu -E \"lord.exe /n$1\"\n";
  Sandbox::WriteFile(box_.game() + "/lord.sh", script);
  const Snapshot before = Sandbox::SnapshotOf(box_.game());
  // I, the configured game directory, the script's name, a key at <MoRE>, E.
  const PipedRun run = RunWithInput(box_.program(), {"SETUP"}, box_.elsewhere(), "i\rlord.sh\rxE");
  EXPECT_EQ(run.exitCode, 0) << run.out;
  EXPECT_EQ(Sandbox::SnapshotOf(box_.game()), before);
  const Lines lines = RunResult{0, run.out, ""}.Lines();
  for (const std::string& line : {
           "  Your data:  " + UpperCased(box_.game() + "/") + "lord.sh",
           std::string(
               "  ERROR:  That script ends in exec: a line added after it would never run!"),
           std::string("  Nothing was changed. See \"On today's boards\" in the README (man "
                       "veldrank)."),
           std::string("  Your start-up script ends in exec and was left as it was: see"),
       }) {
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line << "\n" << run.out;
  }
}

TEST_F(SetupRunTest, CtrlCEndsSetupAtOnceWithTheTerminalRestoredAndNothingSaved) {
  TerminalSession session = Start();
  ASSERT_TRUE(session.WaitFor(kMenuPrompt));
  session.PressKeys("\x03");
  EXPECT_EQ(session.WaitForExit(), 128 + SIGINT);
  EXPECT_TRUE(session.ModeIsAsFound());
  EXPECT_FALSE(Exists(box_.configPath()));
  EXPECT_EQ(session.output().substr(session.output().size() - 4), "\033[0m");
}

TEST_F(SetupRunTest, EndOfInputAtALinePromptStopsWithARuntimeError) {
  TerminalSession session = Start();
  ASSERT_TRUE(session.WaitFor(kMenuPrompt));
  session.PressKeys("L");
  ASSERT_TRUE(session.WaitFor("Path to LORD files (EX. C:\\Internet\\Lord\\)? "));
  session.TypeAtLinePrompt("\x04");  // Ctrl-D at the start of the line
  EXPECT_EQ(session.WaitForExit(), 61);
  EXPECT_TRUE(session.ModeIsAsFound());
  EXPECT_FALSE(Exists(box_.configPath()));
  const Lines screen = ScreenLines(session.output());
  ASSERT_FALSE(screen.empty());
  EXPECT_TRUE(screen.back().ends_with("Runtime error 61 reading the keyboard: No data available"))
      << screen.back();
}

TEST_F(SetupRunTest, StandardInputFromAPipeThatEndsEarly) {
  // Row 2 of list #1 named ROMANTIC, then the input ends at the list's prompt.
  const PipedRun run = RunWithInput(box_.program(), {"SETUP"}, box_.elsewhere(), "12romantic\r\n");
  EXPECT_EQ(run.exitCode, 61);
  const std::vector<std::string> lines = RunResult{0, run.out, ""}.Lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(lines.back().ends_with("Runtime error 61 reading the keyboard: No data available"))
      << lines.back();
  EXPECT_NE(
      std::find(lines.begin(), lines.end(),
                "(2)  ROMANTIC WARRIORS     Yes      " + UpperCased(box_.home() + "/ROMANTIC")),
      lines.end())
      << run.out;
  EXPECT_FALSE(Exists(box_.configPath())) << "nothing is saved";
  EXPECT_EQ(run.out.find('\033'), std::string::npos) << "no escape sequences into a pipe";
}

TEST_F(SetupRunTest, ClosedStandardInputStopsWithARuntimeError) {
  const RunResult run = box_.Run({"SETUP"});
  EXPECT_EQ(run.exitCode, 9);
  ASSERT_FALSE(run.Lines().empty());
  EXPECT_TRUE(
      run.Lines().back().ends_with("Runtime error 9 reading the keyboard: Bad file descriptor"))
      << run.Lines().back();
  EXPECT_FALSE(Exists(box_.configPath()));
}

}  // namespace
}  // namespace veldrank::e2e
