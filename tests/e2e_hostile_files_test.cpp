// What a sysop relies on whatever sits where the program's files should be and
// however the program is stopped: a FIFO, a device, a socket, a folder or a
// huge sparse file in a file's place counts as missing or is read only as far
// as needed; a link at a bulletin's or a lock file's name is replaced, never
// followed; an ending signal leaves no lock or temporary file and the terminal
// as it was; a run killed part-way is made good by the next run.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/harness.h"
#include "tests/e2e/terminal_session.h"

namespace veldrank::e2e {
namespace {

using namespace std::chrono_literals;

const char* const kBases[] = {"TOP",      "ROMANTIC", "KNIGHTS", "MYSTICS", "THIEVES", "SLAYERS",
                              "MARRIAGE", "SUPER",    "MONEY",   nullptr,   "WHERE",   "IGMS"};
const char* const kScriptBases[] = {"TOUGHEST", "ARMOURY", "REALM"};

void InstallDemo(const Sandbox& box) {
  AddDemoGameAndScripts(box);
  box.WriteConfig(EverySlot(box));
}

// The bulletin files a run over every slot writes, by their paths in the sandbox.
std::set<std::string> BulletinFiles() {
  std::set<std::string> files;
  auto add = [&files](const char* base) {
    for (const char* extension : {".ANS", ".ASC", ".htm"}) {
      files.insert(std::string("bulletins/") + base + extension);
    }
  };
  for (const char* base : kBases) {
    if (base != nullptr) add(base);
  }
  for (const char* base : kScriptBases) add(base);
  return files;
}

// The names under a folder, without reading any file (one may be a FIFO).
std::set<std::string> Names(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    names.insert(entry.path().lexically_relative(folder).string());
  }
  return names;
}

std::set<std::string> Plus(std::set<std::string> names, const std::set<std::string>& more) {
  names.insert(more.begin(), more.end());
  return names;
}

// At most 256 MiB of address space for the process; none under the address
// sanitizer, whose shadow memory alone is larger.
bool LimitAddressSpace() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#else
  const rlimit limit{256u << 20, 256u << 20};
  return setrlimit(RLIMIT_AS, &limit) == 0;
#endif
}

// The program started from elsewhere/, standard input on /dev/null, its output
// into a file of its own, with at most 256 MiB of address space (see
// LimitAddressSpace): a read that is not bounded ends it.
class StartedProgram {
 public:
  StartedProgram(const std::string& program, const std::string& cwd,
                 const std::vector<std::string>& args = {}) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const std::string output = output_ / "output";
    pid_ = fork();
    if (pid_ == 0) {
      const int in = open("/dev/null", O_RDONLY);
      const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (in < 0 || out < 0 || dup2(in, STDIN_FILENO) < 0 || dup2(out, STDOUT_FILENO) < 0 ||
          dup2(out, STDERR_FILENO) < 0 || chdir(cwd.c_str()) != 0 || !LimitAddressSpace()) {
        _exit(126);
      }
      execv(program.c_str(), argv.data());
      _exit(127);
    }
  }
  ~StartedProgram() {
    if (pid_ > 0 && !ended_) {
      kill(pid_, SIGKILL);
      int status = 0;
      waitpid(pid_, &status, 0);
    }
  }
  StartedProgram(const StartedProgram&) = delete;
  StartedProgram& operator=(const StartedProgram&) = delete;

  pid_t pid() const { return pid_; }

  /// True while the program runs.
  bool Running() {
    if (ended_) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
    ended_ = true;
    exitCode_ = ExitCodeOf(status);
    return false;
  }

  /// Waits for the end; the exit code, 128 + the signal's number, or -1 when the
  /// program had not ended after a minute (it is killed then).
  int Wait() {
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (Running()) {
      if (std::chrono::steady_clock::now() >= deadline) return -1;
      std::this_thread::sleep_for(5ms);
    }
    return exitCode_;
  }

  std::string Output() const { return Sandbox::ReadFile(output_ / "output"); }

 private:
  TempDir output_;
  pid_t pid_ = -1;
  bool ended_ = false;
  int exitCode_ = -1;
};

// Waits (at most ten seconds) until the path exists.
bool AppearsSoon(const std::string& path) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (std::chrono::steady_clock::now() < deadline) {
    if (std::filesystem::exists(std::filesystem::symlink_status(path))) return true;
    std::this_thread::sleep_for(1ms);
  }
  return false;
}

void MakeFifo(const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0) << path; }
void LinkToZero(const std::string& path) { std::filesystem::create_symlink("/dev/zero", path); }
void LinkToRandom(const std::string& path) {
  std::filesystem::create_symlink("/dev/urandom", path);
}
void MakeFolder(const std::string& path) { std::filesystem::create_directory(path); }
// 1 GiB that takes no room on the disk: zero bytes all through.
void MakeSparse(const std::string& path) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, off_t{1} << 30), 0);
  close(fd);
}
void MakeSocket(const std::string& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(path.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, path.c_str(), path.size());
  ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  close(fd);  // the socket file stays
}

// Each game, configuration or script file replaced by something hostile: the
// run ends as it does without the file (or with the part of it that counts),
// within its memory, writes only its bulletins and leaves no lock or
// temporary file.
TEST(HostileFilesTest, RunEndsAndLeavesNothingBehindWhateverAFileIs) {
  const struct Kind {
    const char* name;
    void (*make)(const std::string&);
  } kinds[] = {{"a FIFO", MakeFifo},
               {"a link to /dev/zero", LinkToZero},
               {"a link to /dev/urandom", LinkToRandom},
               {"a 1 GiB sparse file", MakeSparse},
               {"a folder", MakeFolder},
               {"a socket", MakeSocket}};
  const struct Place {
    const char* file;  // in the sandbox
    bool bulletinsWritten;
  } places[] = {{"game/out.6", true},       {"game/3RDPARTY.DAT", true},
                {"game/MARRAGE.DAT", true}, {"home/TOUGHEST.RHP", true},
                {"game/PLAYER.DAT", false}, {"home/VELDRANK.CFG", false}};
  for (const Place& place : places) {
    for (const Kind& kind : kinds) {
      SCOPED_TRACE(std::string(place.file) + " as " + kind.name);
      Sandbox box;
      InstallDemo(box);
      const std::string path = box.root() + "/" + place.file;
      std::filesystem::remove(path);
      kind.make(path);
      const std::set<std::string> before = Names(box.root());

      StartedProgram run(box.program(), box.elsewhere());
      EXPECT_EQ(run.Wait(), 0) << run.Output();
      // A sparse PLAYER.DAT is read as far as its use goes: 151 empty records.
      const bool written =
          place.bulletinsWritten || (std::string(kind.name) == "a 1 GiB sparse file" &&
                                     std::string(place.file) == "game/PLAYER.DAT");
      std::set<std::string> expected = written ? Plus(before, BulletinFiles()) : before;
      if (std::string(place.file) == "home/TOUGHEST.RHP") {
        // No script: its bulletin is not written.
        for (const char* extension : {".ANS", ".ASC", ".htm"}) {
          expected.erase(std::string("bulletins/TOUGHEST") + extension);
        }
      }
      EXPECT_EQ(Names(box.root()), expected);
    }
  }
}

TEST(HostileFilesTest, NoteAndListFilesAreReadOnlyAsFarAsTheirUse) {
  Sandbox box;
  InstallDemo(box);
  // A first line of 300 characters, then gigabytes of nothing.
  const std::string note = box.game() + "/out.6";
  Sandbox::WriteFile(note, "is far away " + std::string(288, 'x') + "\r\nsecond\r\n");
  ASSERT_EQ(truncate(note.c_str(), off_t{1} << 30), 0);
  StartedProgram run(box.program(), box.elsewhere());
  ASSERT_EQ(run.Wait(), 0) << run.Output();
  const std::string where = Sandbox::ReadFile(box.bulletins() + "/WHERE.ASC");
  const std::size_t at = where.find("is far away xxx");
  ASSERT_NE(at, std::string::npos) << where;
  const std::size_t lineStart = where.rfind('\n', at) + 1;
  EXPECT_LE(where.find("\r\n", at) - lineStart, 255u) << "the row holds at most 255 characters";
  EXPECT_EQ(where.find("Other Place", lineStart), std::string::npos) << "a second line follows";
  EXPECT_EQ(where.find("second"), std::string::npos);
}

// A link at a bulletin's name leads out of the bulletin folder, and a link
// that leads nowhere has a lock file's name: the run replaces the first with
// the bulletin and the second with its lock, and touches nothing outside.
TEST(HostileFilesTest, LinksAtBulletinAndLockNamesAreReplacedNeverFollowed) {
  Sandbox box;
  InstallDemo(box);
  const std::string outside = box.root() + "/outside";
  Sandbox::MakeDirectory(outside);
  Sandbox::WriteFile(outside + "/passwd", "root:x:0:0\n");
  std::filesystem::create_symlink(outside + "/passwd", box.bulletins() + "/TOP.ANS");
  std::filesystem::create_symlink(outside + "/made.asc", box.bulletins() + "/TOP.ASX");
  std::filesystem::create_symlink(outside + "/made.dat", box.game() + "/PLAYER.DAX");
  std::filesystem::create_symlink(outside + "/page.htm", box.bulletins() + "/IGMS.htm");

  const RunResult result = box.Run();
  EXPECT_EQ(result.exitCode, 0) << result.out;
  EXPECT_EQ(Sandbox::ReadFile(outside + "/passwd"), "root:x:0:0\n");
  EXPECT_EQ(Names(outside), std::set<std::string>{"passwd"});
  for (const char* name : {"TOP.ANS", "IGMS.htm"}) {
    const std::string path = box.bulletins() + "/" + name;
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(path))) << name;
  }
  EXPECT_EQ(Sandbox::ReadFile(box.bulletins() + "/TOP.ANS").substr(0, 3), " \r\n");
  EXPECT_FALSE(
      std::filesystem::exists(std::filesystem::symlink_status(box.bulletins() + "/TOP.ASX")));
  EXPECT_FALSE(
      std::filesystem::exists(std::filesystem::symlink_status(box.game() + "/PLAYER.DAX")));
}

// A run stops while it waits for the lock of 3RDPARTY.DAT, which another
// program holds: by then it holds the locks and the temporary files of IGMS
// INSTALLED.
class StoppedRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallDemo(box_);
    Sandbox::WriteFile(otherLock_, "");
    before_ = Names(box_.root());
  }
  // Starts the run and waits until it waits for the other program's lock.
  void StartAndWait() {
    run_ = std::make_unique<StartedProgram>(box_.program(), box_.elsewhere());
    ASSERT_TRUE(AppearsSoon(box_.bulletins() + "/IGMS.ASC.$$$")) << run_->Output();
  }

  Sandbox box_;
  std::string otherLock_ = box_.game() + "/3RDPARTY.DAX";
  std::set<std::string> before_;
  std::unique_ptr<StartedProgram> run_;
};

TEST_F(StoppedRunTest, EndingSignalRemovesTheLocksAndTemporaryFilesItHolds) {
  for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(signalNumber));
    StartAndWait();
    kill(run_->pid(), signalNumber);
    EXPECT_EQ(run_->Wait(), 128 + signalNumber) << "ended by the signal, as without handling";
    // Exactly what was there: the other program's lock stays, the run's are gone.
    EXPECT_EQ(Names(box_.root()), before_);
  }
}

TEST_F(StoppedRunTest, RunKilledPartWayIsMadeGoodByTheNextRun) {
  StartAndWait();
  kill(run_->pid(), SIGKILL);
  EXPECT_EQ(run_->Wait(), 128 + SIGKILL);
  std::filesystem::remove(otherLock_);

  // The next run waits out the locks left behind and replaces the temporary files.
  const RunResult result = box_.Run();
  EXPECT_EQ(result.exitCode, 0) << result.out;
  std::set<std::string> expected = Plus(before_, BulletinFiles());
  expected.erase("game/3RDPARTY.DAX");
  EXPECT_EQ(Names(box_.root()), expected);

  Sandbox clean;
  InstallDemo(clean);
  ASSERT_EQ(clean.Run().exitCode, 0);
  for (const char* name : {"IGMS.ANS", "IGMS.ASC", "IGMS.htm", "TOP.ANS", "TOUGHEST.ASC"}) {
    EXPECT_EQ(Sandbox::ReadFile(box_.bulletins() + "/" + name),
              Sandbox::ReadFile(clean.bulletins() + "/" + name))
        << name;
  }
}

// Two runs at once: the second breaks the first one's bulletin locks after its
// wait and writes the same bulletins while the first still writes them. A
// caller only ever sees a whole bulletin; both runs end well and leave nothing.
TEST_F(StoppedRunTest, TwoRunsAtOnceOnlyEverPutWholeBulletinsInPlace) {
  // A long list of IGMs keeps the first run writing its bulletin for a while
  // after its wait, when the second has broken its locks.
  std::string list;
  while (list.size() < (1u << 20) - 64) list += "Another IGM\r\nA long description of it\r\n";
  Sandbox clean;
  InstallDemo(clean);
  for (Sandbox* box : {&box_, &clean}) Sandbox::WriteFile(box->game() + "/3RDPARTY.DAT", list);
  ASSERT_EQ(clean.Run().exitCode, 0);
  const std::string bulletin = box_.bulletins() + "/IGMS.ANS";
  const std::string whole = Sandbox::ReadFile(clean.bulletins() + "/IGMS.ANS");

  StartAndWait();
  StartedProgram second(box_.program(), box_.elsewhere());
  std::set<std::size_t> partSizes;  // of every IGMS.ANS seen that was not whole
  while (run_->Running() || second.Running()) {
    if (std::filesystem::exists(bulletin)) {
      const std::string seen = Sandbox::ReadFile(bulletin);
      if (seen != whole) partSizes.insert(seen.size());
    }
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_TRUE(partSizes.empty()) << "a part of the bulletin was seen, " << *partSizes.begin()
                                 << " bytes";
  EXPECT_EQ(run_->Wait(), 0) << run_->Output();
  EXPECT_EQ(second.Wait(), 0) << second.Output();
  std::set<std::string> expected = Plus(before_, BulletinFiles());
  expected.erase("game/3RDPARTY.DAX");
  EXPECT_EQ(Names(box_.root()), expected);
  for (const char* name : {"IGMS.ANS", "IGMS.ASC", "IGMS.htm", "TOP.ANS"}) {
    EXPECT_EQ(Sandbox::ReadFile(box_.bulletins() + "/" + name),
              Sandbox::ReadFile(clean.bulletins() + "/" + name))
        << name;
  }
}

// With the program's folder too long for the path of its configuration, the
// run stops at once with a clear error: nothing is read or written elsewhere.
TEST(LongPathTest, ProgramFolderTooLongForItsConfigurationStopsTheRun) {
  Sandbox box;
  InstallDemo(box);
  const std::string home = box.root() + "/" + std::string(200, 'h') + "/" + std::string(40, 'H');
  Sandbox::MakeDirectory(home);
  std::filesystem::create_symlink(VELDRANK_PROGRAM_PATH, home + "/veldrank");
  Sandbox::WriteFile(home + "/VELDRANK.CFG", ConfigText(EverySlot(box)));
  const std::set<std::string> before = Names(box.root());
  StartedProgram run(home + "/veldrank", box.elsewhere());
  EXPECT_EQ(run.Wait(), ENAMETOOLONG);
  EXPECT_NE(run.Output().find("Runtime error 36 forming the configuration path " + home +
                              "/VELDRANK.CFG: File name too long"),
            std::string::npos)
      << run.Output();
  EXPECT_EQ(Names(box.root()), before);
}

// SETUP at a prompt: every signal that ends it leaves the terminal as it was
// found, and saves nothing.
TEST(SetupSignalTest, EndingSignalAtAPromptLeavesTheTerminalAsFound) {
  for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP, SIGUSR1, SIGALRM, SIGPIPE}) {
    SCOPED_TRACE(strsignal(signalNumber));
    Sandbox box;
    TerminalSession session(box.program(), {"SETUP"}, box.elsewhere());
    session.WaitUntilRaw();
    session.Signal(signalNumber);
    EXPECT_EQ(session.WaitForExit(), 128 + signalNumber);
    EXPECT_TRUE(session.ModeIsAsFound());
    EXPECT_EQ(Names(box.home()), std::set<std::string>{"veldrank"});
  }
}

// A stop and a continue at a key prompt: raw mode is applied again, also after
// a shell put the terminal back into its own mode meanwhile, so a key still
// counts at once.
TEST(SetupSignalTest, RawModeIsAppliedAgainAfterAStopAndAContinue) {
  Sandbox box;
  TerminalSession session(box.program(), {"SETUP"}, box.elsewhere());
  session.WaitUntilRaw();
  const termios raw = session.Mode();
  for (const int stop : {SIGTSTP, SIGSTOP}) {
    SCOPED_TRACE(strsignal(stop));
    session.Signal(stop);
    std::this_thread::sleep_for(50ms);
    session.SetMode(session.foundMode());
    session.Signal(SIGCONT);
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while ((session.Mode().c_lflag & ICANON) != 0 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(2ms);
    }
    EXPECT_EQ(session.Mode().c_lflag, raw.c_lflag);
  }
  // Q leaves setup; nothing was changed, so nothing is saved.
  session.PressKeys("q");
  EXPECT_EQ(session.WaitForExit(), 0);
  EXPECT_TRUE(session.ModeIsAsFound());
}

}  // namespace
}  // namespace veldrank::e2e
