#include <fcntl.h>
#include <grp.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "base/text.h"
#include "platform/file_system.h"
#include "platform/posix/host_calls.h"
#include "testing/host_files_for_tests.h"
#include "testing/temp_dir.h"

namespace veldrank {
namespace {

// The path text as DOS would write it: backslashes and a drive letter.
std::string AsDosPath(const std::string& hostPath) {
  std::string dos = "C:" + hostPath;
  for (char& c : dos) {
    if (c == '/') c = '\\';
  }
  return dos;
}

// The system calls as a test steers them: a hook that is set is called in the
// call's place (and may make the call itself through HostCalls::).
class SteeredCalls : public HostCalls {
 public:
  std::function<int(int fd)> fsync;
  std::function<int(const std::string& from, const std::string& to)> rename;
  std::function<int(int fd, int operation)> flock;
  std::function<int(const std::string& path, int flags)> openForReading;
  std::function<int(int notices, const std::string& folder, std::uint32_t mask)> addWatch;
  std::function<ssize_t(int notices, void* buffer, std::size_t size)> readNotices;
  std::function<bool(const std::string& folder)> changesUnseen;

  int Fsync(int fd) override { return fsync ? fsync(fd) : HostCalls::Fsync(fd); }
  int Rename(const std::string& from, const std::string& to) override {
    return rename ? rename(from, to) : HostCalls::Rename(from, to);
  }
  int Flock(int fd, int operation) override {
    return flock ? flock(fd, operation) : HostCalls::Flock(fd, operation);
  }
  int OpenForReading(const std::string& path, int flags) override {
    return openForReading ? openForReading(path, flags) : HostCalls::OpenForReading(path, flags);
  }
  int AddWatch(int notices, const std::string& folder, std::uint32_t mask) override {
    return addWatch ? addWatch(notices, folder, mask) : HostCalls::AddWatch(notices, folder, mask);
  }
  ssize_t ReadNotices(int notices, void* buffer, std::size_t size) override {
    return readNotices ? readNotices(notices, buffer, size)
                       : HostCalls::ReadNotices(notices, buffer, size);
  }
  bool ChangesUnseen(const std::string& folder) override {
    return changesUnseen ? changesUnseen(folder) : HostCalls::ChangesUnseen(folder);
  }
};

// The ways a folder's names can reach the lookup, each steered into place.
void NoSteering(SteeredCalls&) {}
void NoWatchToBeHad(SteeredCalls& calls) {
  calls.addWatch = [](int, const std::string&, std::uint32_t) {
    errno = ENOSPC;  // the user's watches used up
    return -1;
  };
}
// Changes made on another machine: the kernel tells of none.
void OnANetworkFileSystem(SteeredCalls& calls) {
  calls.changesUnseen = [](const std::string&) { return true; };
  calls.readNotices = [&calls](int notices, void* buffer, std::size_t size) -> ssize_t {
    while (calls.HostCalls::ReadNotices(notices, buffer, size) > 0) {
    }
    errno = EAGAIN;
    return -1;
  };
}
// Every notice lost, and the loss told, as when the kernel's queue runs over.
void NoticeQueueRunsOver(SteeredCalls& calls) {
  calls.readNotices = [&calls](int notices, void* buffer, std::size_t size) -> ssize_t {
    const ssize_t got = calls.HostCalls::ReadNotices(notices, buffer, size);
    if (got <= 0) return got;
    inotify_event overflow{};
    overflow.wd = -1;
    overflow.mask = IN_Q_OVERFLOW;
    std::memcpy(buffer, &overflow, sizeof overflow);
    return static_cast<ssize_t>(sizeof overflow);
  };
}

// The inode number of what the host path names, a link not followed.
std::string InodeAt(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) return "<none>";
  return std::to_string(info.st_ino);
}

// What the POSIX file system alone promises; the promises of every file system
// are tested once for all in platform/file_system_test.cpp.
class PosixFileSystemTest : public ::testing::Test {
 protected:
  TempDir dir;
  std::unique_ptr<FileSystem> fs = MakeHostFileSystem();
};

// Every part of a host path takes its letter case on the disk (the contract
// tests finding names in any case; this is how the POSIX path is spelled).
TEST_F(PosixFileSystemTest, HostPathsTakeEveryPartsNameOnTheDisk) {
  std::filesystem::create_directories(dir / "Bbs/lord");
  WriteHostFile(dir / "Bbs/lord/player.dat", "records");

  EXPECT_EQ(fs->HostPath(dir / "BBS/LORD/PLAYER.DAT"), dir / "Bbs/lord/player.dat");
  EXPECT_EQ(fs->HostPath(AsDosPath(dir / "BBS\\LORD\\PLAYER.DAT")), dir / "Bbs/lord/player.dat");
  EXPECT_EQ(fs->HostPath(dir / "bbs/LORD/"), dir / "Bbs/lord/");
}

// One file system serves one operation after another, on paths long and short,
// found as given or case-blind, a rename's two together: each works on its
// own path, whatever the one before it was.
TEST_F(PosixFileSystemTest, OperationsInTurnEachTakeTheirOwnPath) {
  const std::string deep =
      std::string(120, 'd') + "/" + std::string(120, 'e') + "/" + std::string(120, 'f');
  std::filesystem::create_directories(dir / deep);
  std::filesystem::create_directories(dir / "Bbs");
  const std::string longPath = dir / (deep + "/Player.Dat");
  const std::string shortPath = dir / "Bbs/a";
  WriteHostFile(longPath, "long");
  WriteHostFile(shortPath, "short");
  const std::string longAsDos = dir / (AsciiUpperCased(deep) + "/PLAYER.DAT");
  for (int round = 0; round < 2; ++round) {
    EXPECT_TRUE(fs->CanRead(longAsDos)) << round;
    EXPECT_TRUE(fs->CanRead(dir / "BBS/A")) << round;
    EXPECT_FALSE(fs->CanRead(dir / "BBS/B")) << round;
    EXPECT_TRUE(fs->Exists(longPath)) << round;
    // Short to long and back, each name found case-blind.
    ASSERT_EQ(fs->Rename(dir / "bbs/A", dir / (AsciiUpperCased(deep) + "/MOVED")), 0) << round;
    ASSERT_EQ(fs->Rename(longAsDos, dir / "BBS/P"), 0) << round;
    EXPECT_EQ(ReadHostFile(dir / (deep + "/MOVED")), "short") << round;
    EXPECT_EQ(ReadHostFile(dir / "Bbs/P"), "long") << round;
    ASSERT_EQ(fs->Rename(dir / (deep + "/moved"), shortPath), 0) << round;
    ASSERT_EQ(fs->Rename(dir / "bbs/p", longPath), 0) << round;
    ASSERT_EQ(fs->CreateEmpty(dir / "BBS/NEW"), 0) << round;
    EXPECT_EQ(fs->Remove(dir / "bbs/new"), 0) << round;
    EXPECT_EQ(fs->RemoveLeftover(dir / (AsciiUpperCased(deep) + "/GONE")), ENOENT) << round;
    EXPECT_EQ(fs->Remove(dir / "BBS/NEW"), ENOENT) << round;
  }
  EXPECT_EQ(ReadHostFile(longPath), "long");
  EXPECT_EQ(ReadHostFile(shortPath), "short");
}

// A new file is never made over a link, even one that leads nowhere, whose
// target is never created (the contract tests files and folders).
TEST_F(PosixFileSystemTest, CreateNewNeverUsesALinksName) {
  std::filesystem::create_directories(dir / "outside");
  std::filesystem::create_directories(dir / "Bull");
  WriteHostFile(dir / "outside/file", "outside");
  std::filesystem::create_symlink(dir / "outside/file", dir / "Bull/LINK.ANX");
  std::filesystem::create_symlink(dir / "outside/made", dir / "Bull/DANGLING.ANX");
  for (const char* name : {"LINK.ANX", "DANGLING.ANX"}) {
    int error = 0;
    EXPECT_EQ(fs->CreateNew(dir / "Bull/" + name, nullptr, &error), nullptr) << name;
    EXPECT_EQ(error, EEXIST) << name;
  }
  EXPECT_EQ(ReadHostFile(dir / "outside/file"), "outside");
  EXPECT_FALSE(std::filesystem::exists(dir / "outside/made"));
}

// Only regular files are read: a FIFO (which would wait for a writer), a
// device, a socket and a link to one of them count as absent, at once.
TEST_F(PosixFileSystemTest, OnlyRegularFilesAreRead) {
  ASSERT_EQ(mkfifo((dir / "out.3").c_str(), 0644), 0);
  std::filesystem::create_symlink("/dev/zero", dir / "PLAYER.DAT");
  const int server = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(server, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = dir / "MARRAGE.DAT";
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size());
  ASSERT_EQ(bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  for (const char* name : {"OUT.3", "player.dat", "marrage.dat"}) {
    EXPECT_FALSE(fs->CanRead(dir / name)) << name;
    int error = 0;
    EXPECT_EQ(fs->OpenForReading(dir / name, &error), nullptr) << name;
    EXPECT_EQ(error, ENXIO) << name;
  }
  close(server);
}

TEST_F(PosixFileSystemTest, ExactMatchWinsThenFirstInByteOrder) {
  WriteHostFile(dir / "top.ans", "lower");
  WriteHostFile(dir / "TOP.ANS", "upper");
  WriteHostFile(dir / "Top.Ans", "mixed");
  EXPECT_EQ(fs->HostPath(dir / "top.ans"), dir / "top.ans");
  EXPECT_EQ(fs->HostPath(dir / "Top.Ans"), dir / "Top.Ans");
  // No exact match: "TOP.ANS" < "Top.Ans" < "top.ans" in byte order.
  EXPECT_EQ(fs->HostPath(dir / "tOP.aNS"), dir / "TOP.ANS");
}

// The lookup first tests the whole path, then its folder, and only then goes
// component by component: each shape must come out as a full lookup gives it.
TEST_F(PosixFileSystemTest, EveryPathShapeResolvesAsComponentByComponent) {
  std::filesystem::create_directories(dir / "Game/data");
  WriteHostFile(dir / "Game/data/player.dat", "x");
  WriteHostFile(dir / "notes.txt", "x");
  const struct {
    const char* given;
    const char* resolved;
  } kCases[] = {
      {"Game/data/player.dat", "Game/data/player.dat"},  // all as given
      {"Game/data/PLAYER.DAT", "Game/data/player.dat"},  // only the last in another case
      {"Game/data/NEW.ANX", "Game/data/NEW.ANX"},        // only the last missing
      {"GAME/data/player.dat", "Game/data/player.dat"},  // a folder in another case
      {"GAME/DATA/NEW.ANX", "Game/data/NEW.ANX"},
      {"Game/data/..", "Game/data/.."},
      {"GAME/DATA/..", "Game/data/.."},
      {"GAME/DATA/../DATA/Player.Dat", "Game/data/../data/player.dat"},
      {"notes.txt/x", "notes.txt/x"},  // a file where a folder should be
      {"NOTES.TXT/x", "notes.txt/x"},
      {"Game//data/player.dat", "Game/data/player.dat"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(fs->HostPath(dir / c.given), dir / c.resolved) << c.given;
  }
}

TEST_F(PosixFileSystemTest, MissingComponentsAreKeptAsGiven) {
  std::filesystem::create_directories(dir / "bull");
  EXPECT_EQ(fs->HostPath(dir / "BULL/New.ANS"), dir / "bull/New.ANS");
  EXPECT_EQ(fs->HostPath(dir / "Missing/BULL/x"), dir / "Missing/BULL/x");
}

TEST_F(PosixFileSystemTest, RelativePathsAndDotComponents) {
  std::filesystem::create_directories(dir / "Game/data");
  WriteHostFile(dir / "Game/data/player.dat", "x");
  const std::filesystem::path saved = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());

  EXPECT_EQ(fs->HostPath("GAME\\DATA\\PLAYER.DAT"), "Game/data/player.dat");
  EXPECT_EQ(fs->HostPath("C:GAME\\.\\DATA\\..\\DATA\\PLAYER.DAT"),
            "Game/./data/../data/player.dat");
  EXPECT_TRUE(fs->CanRead("GAME\\.\\DATA\\..\\DATA\\PLAYER.DAT"));
  EXPECT_EQ(fs->HostPath(".\\GAME"), "./Game");

  std::filesystem::current_path(saved);
}

// Read access is what the process's effective user may do: a file without it
// is not readable, one with it is. Access bits do not bind the superuser, so
// under it the checks run in a child that has given up its rights.
TEST_F(PosixFileSystemTest, FileWithoutReadAccessIsNotReadable) {
  WriteHostFile(dir / "PLAYER.DAT", "x");
  WriteHostFile(dir / "MARRAGE.DAT", "x");
  ASSERT_EQ(chmod((dir / "PLAYER.DAT").c_str(), 0200), 0);
  ASSERT_EQ(chmod((dir / "MARRAGE.DAT").c_str(), 0644), 0);
  const auto check = [this] {
    int error = 0;
    return !fs->CanRead(dir / "player.dat") &&
           fs->OpenForReading(dir / "PLAYER.DAT", &error) == nullptr && error == EACCES &&
           fs->CanRead(dir / "marrage.dat");
  };
  if (geteuid() != 0) {
    EXPECT_TRUE(check());
    return;
  }
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  EXPECT_EXIT(
      {
        constexpr uid_t kNobody = 65534;
        if (setgid(kNobody) != 0 || setuid(kNobody) != 0) std::_Exit(2);
        std::_Exit(check() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// A write the disk refuses (here: beyond the process's file size limit) is
// reported by Write or Close, and the old file stays.
TEST_F(PosixFileSystemTest, FailedWriteIsReportedAndLeavesTheOldFile) {
  WriteHostFile(dir / "TOP.ANS", "old");
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  int error = -1;
  std::unique_ptr<OutputFile> file = fs->Replace(dir / "TOP.ANS", {}, &error);
  ASSERT_EQ(error, 0);
  // A small write is buffered, so the failure shows at Close.
  EXPECT_EQ(file->Write(std::string(5000, 'x')), 0);
  EXPECT_EQ(file->Close(), EFBIG);
  file = fs->Replace(dir / "TOP.ANS", {}, &error);
  ASSERT_EQ(error, 0);
  EXPECT_EQ(file->Write(std::string(1 << 20, 'x')), EFBIG);
  EXPECT_EQ(file->Write("more"), EFBIG);  // the failure stays
  EXPECT_EQ(file->Close(), EFBIG);
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(ReadHostFile(dir / "TOP.ANS"), "old");
  EXPECT_FALSE(std::filesystem::exists(dir / "TOP.ANS.$$$"));
}

// The replaced file keeps its permission bits, and its owner and group where
// the process may give them; a new file gets the usual ones.
TEST_F(PosixFileSystemTest, ReplacementKeepsTheFilesAttributes) {
  WriteHostFile(dir / "START.BAT", "#!/bin/sh\n");
  ASSERT_EQ(chmod((dir / "START.BAT").c_str(), 0750), 0);
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown((dir / "START.BAT").c_str(), 1234, 5678), 0);
  }
  int error = -1;
  std::unique_ptr<OutputFile> file = fs->Replace(
      dir / "start.bat", ReplaceOptions{.durable = true, .temporaryName = "VELDRANK.$$$"}, &error);
  ASSERT_EQ(error, 0);
  ASSERT_EQ(file->Write("#!/bin/sh\nlord\n"), 0);
  ASSERT_EQ(file->Close(), 0);
  struct stat info {};
  ASSERT_EQ(stat((dir / "START.BAT").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0750u);
  if (root) {
    EXPECT_EQ(info.st_uid, 1234u);
    EXPECT_EQ(info.st_gid, 5678u);
  }
  EXPECT_EQ(ReadHostFile(dir / "START.BAT"), "#!/bin/sh\nlord\n");
  std::string host;
  FileAttributes attributes;
  ASSERT_EQ(fs->Lookup(dir / "Start.Bat", &host, &attributes), 0);
  EXPECT_EQ(host, dir / "START.BAT");
  EXPECT_EQ(attributes.mode, 0750u);
}

// A link at the name is replaced by the new file, never written through; the
// file a link leads to is replaced, and the link stays, when Replace is given
// the link's final path (as the start-up batch edit does).
TEST_F(PosixFileSystemTest, LinksAreReplacedOrFollowedButNeverWrittenThrough) {
  std::filesystem::create_directories(dir / "outside");
  WriteHostFile(dir / "outside/passwd", "secret");
  std::filesystem::create_symlink(dir / "outside/passwd", dir / "TOP.ANS");
  int error = -1;
  std::unique_ptr<OutputFile> file = fs->Replace(dir / "TOP.ANS", {}, &error);
  ASSERT_EQ(error, 0);
  ASSERT_EQ(file->Write("bulletin"), 0);
  ASSERT_EQ(file->Close(), 0);
  EXPECT_EQ(ReadHostFile(dir / "outside/passwd"), "secret");
  EXPECT_FALSE(std::filesystem::is_symlink(dir / "TOP.ANS"));
  EXPECT_EQ(ReadHostFile(dir / "TOP.ANS"), "bulletin");

  // A link that leads to a folder is replaced too; only a folder itself is not.
  std::filesystem::create_symlink(dir / "outside", dir / "TOP.ASC");
  file = fs->Replace(dir / "TOP.ASC", {}, &error);
  ASSERT_EQ(error, 0);
  ASSERT_EQ(file->Close(), 0);
  EXPECT_FALSE(std::filesystem::is_symlink(dir / "TOP.ASC"));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "outside"));
  std::filesystem::create_directory(dir / "TOP.htm");
  EXPECT_EQ(fs->Replace(dir / "TOP.htm", {}, &error), nullptr);
  EXPECT_EQ(error, EISDIR);

  WriteHostFile(dir / "outside/start.sh", "lord\n");
  std::filesystem::create_symlink(dir / "outside/start.sh", dir / "START.BAT");
  file = fs->Replace(fs->FinalPath(dir / "START.BAT"), {}, &error);
  ASSERT_EQ(error, 0);
  ASSERT_EQ(file->Write("lord\nveldrank\n"), 0);
  ASSERT_EQ(file->Close(), 0);
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "START.BAT"));
  EXPECT_EQ(ReadHostFile(dir / "outside/start.sh"), "lord\nveldrank\n");
}

// A link planted under a temporary file's name is removed by the next
// replacement, never followed (the contract tests the leftover files).
TEST_F(PosixFileSystemTest, LinkLeftAsATemporaryFileIsRemovedByTheNextReplacement) {
  std::filesystem::create_directories(dir / "outside");
  WriteHostFile(dir / "outside/file", "outside");
  std::filesystem::create_symlink(dir / "outside/file", dir / "VELDRANK.$$$");
  WriteHostFile(dir / "START.BAT", "lord\n");
  int error = -1;
  std::unique_ptr<OutputFile> file =
      fs->Replace(dir / "START.BAT", ReplaceOptions{.temporaryName = "VELDRANK.$$$"}, &error);
  ASSERT_EQ(error, 0);
  ASSERT_EQ(file->Write("new\n"), 0);
  ASSERT_EQ(file->Close(), 0);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"START.BAT", "outside"}));
  EXPECT_EQ(ReadHostFile(dir / "outside/file"), "outside");
}

// A file stays claimed after its Close, until its object is let go (so that
// Replace can move it into place before anyone takes it for a leftover); a
// link goes, its target untouched; the last name is taken exactly as given
// (the contract tests the rest of RemoveLeftover).
TEST_F(PosixFileSystemTest, RemoveLeftoverOfLinksNamesAndClosedFiles) {
  WriteHostFile(dir / "outside", "outside");
  std::filesystem::create_symlink(dir / "outside", dir / "link.$$$");
  const std::unique_ptr<FileSystem> other = MakeHostFileSystem();
  int error = -1;
  std::unique_ptr<OutputFile> file = other->CreateNew(dir / "made.$$$", nullptr, &error);
  ASSERT_EQ(error, 0);
  const struct {
    const char* name;
    int result;
  } cases[] = {{"link.$$$", 0}, {"MADE.$$$", ENOENT}};
  for (const auto& c : cases) EXPECT_EQ(fs->RemoveLeftover(dir / c.name), c.result) << c.name;
  EXPECT_EQ(ReadHostFile(dir / "outside"), "outside");
  ASSERT_EQ(file->Close(), 0);
  EXPECT_EQ(fs->RemoveLeftover(dir / "made.$$$"), EBUSY) << "claimed after Close, until let go";
  file.reset();
  EXPECT_EQ(fs->RemoveLeftover(dir / "made.$$$"), 0);
}

// The case-blind lookup of a missing name answers from a listing of the folder
// kept current by the kernel's change notices. It must stay exact: whatever
// another program made or removed, in any letter case, before a lookup began is
// seen by that lookup, also a rename into the folder and a folder replaced.
// A small folder is read at each lookup; one of a thousand entries is watched
// after its first lookup, and must see the same, and so must one that cannot be
// watched, one on a network file system (whose changes the kernel does not
// tell of) and one whose notices are lost. Of several letter-case variants of
// the name, each picks the same.
struct FolderCase {
  const char* what;
  int entries;
  void (*steer)(SteeredCalls&);
};

class CaseBlindLookupTest : public PosixFileSystemTest,
                            public ::testing::WithParamInterface<FolderCase> {};

TEST_P(CaseBlindLookupTest, SeesEveryChangeMadeBeforeIt) {
  SteeredCalls calls;
  GetParam().steer(calls);
  fs = MakePosixFileSystem(calls);
  std::filesystem::create_directories(dir / "Bull");
  for (int i = 0; i < GetParam().entries; ++i) {
    WriteHostFile(dir / "Bull/file" + std::to_string(i), "");
  }
  const std::string lock = dir / "BULL/Top.ANX";
  EXPECT_FALSE(fs->CanRead(lock));  // the folder is listed now
  const struct Step {
    const char* what;
    void (*change)(const std::string& folder);
    const char* found;  // the variant found; nullptr for none
  } steps[] = {
      {"made in small letters",
       [](const std::string& f) {
         close(open((f + "/top.anx").c_str(), O_CREAT | O_WRONLY, 0644));
       },
       "top.anx"},
      {"removed", [](const std::string& f) { unlink((f + "/top.anx").c_str()); }, nullptr},
      {"made in two letter cases",
       [](const std::string& f) {
         close(open((f + "/top.anx").c_str(), O_CREAT | O_WRONLY, 0644));
         close(open((f + "/TOP.ANX").c_str(), O_CREAT | O_WRONLY, 0644));
       },
       "TOP.ANX"},  // the first in byte order, though made last
      {"one of the two removed", [](const std::string& f) { unlink((f + "/TOP.ANX").c_str()); },
       "top.anx"},
      {"the other removed too", [](const std::string& f) { unlink((f + "/top.anx").c_str()); },
       nullptr},
      {"renamed into the folder",
       [](const std::string& f) {
         close(open((f + "/../elsewhere").c_str(), O_CREAT | O_WRONLY, 0644));
         rename((f + "/../elsewhere").c_str(), (f + "/Top.Anx").c_str());
       },
       "Top.Anx"},
      {"renamed away",
       [](const std::string& f) { rename((f + "/Top.Anx").c_str(), (f + "/../away").c_str()); },
       nullptr},
      {"many others made and removed, then the lock made",
       [](const std::string& f) {
         for (int i = 0; i < 1500; ++i) {
           const std::string other = f + "/other" + std::to_string(i);
           close(open(other.c_str(), O_CREAT | O_WRONLY, 0644));
           if (i % 3 != 0) unlink(other.c_str());
         }
         close(open((f + "/tOP.aNX").c_str(), O_CREAT | O_WRONLY, 0644));
       },
       "tOP.aNX"},
      {"and removed again", [](const std::string& f) { unlink((f + "/tOP.aNX").c_str()); },
       nullptr},
      {"folder replaced by one holding the lock",
       [](const std::string& f) {
         std::filesystem::rename(f, f + ".old");
         std::filesystem::create_directories(f);
         close(open((f + "/TOP.anx").c_str(), O_CREAT | O_WRONLY, 0644));
       },
       "TOP.anx"},
  };
  for (const Step& step : steps) {
    step.change(dir / "Bull");
    const bool present = step.found != nullptr;
    EXPECT_EQ(fs->CanRead(lock), present) << step.what;
    EXPECT_EQ(fs->Exists(lock), present) << step.what;
    EXPECT_EQ(fs->HostPath(lock), dir / "Bull/" + (present ? step.found : "Top.ANX")) << step.what;
  }
  // Another file system's lookups see the same.
  EXPECT_TRUE(MakeHostFileSystem()->CanRead(lock));
}

INSTANTIATE_TEST_SUITE_P(
    Folders, CaseBlindLookupTest,
    ::testing::Values(FolderCase{"Small", 50, NoSteering}, FolderCase{"Large", 1000, NoSteering},
                      FolderCase{"LargeWithoutAWatch", 1000, NoWatchToBeHad},
                      FolderCase{"LargeOnANetworkFileSystem", 1000, OnANetworkFileSystem},
                      FolderCase{"LargeWithItsNoticesLost", 1000, NoticeQueueRunsOver}),
    [](const ::testing::TestParamInfo<FolderCase>& param) {
      return std::string(param.param.what);
    });

// The first lookup in a large folder reads only part of it before watching it;
// a name anywhere in the folder is found all the same, each time by a file
// system that has not looked there before.
// So it is where no watch is to be had: the folder is then read whole.
TEST_F(PosixFileSystemTest, FirstLookupInALargeFolderFindsANameAnywhereInIt) {
  std::filesystem::create_directories(dir / "big");
  for (int i = 0; i < 2000; ++i) WriteHostFile(dir / "big/file" + std::to_string(i), "");
  for (void (*steer)(SteeredCalls&) : {NoSteering, NoWatchToBeHad}) {
    SteeredCalls calls;
    steer(calls);
    for (int i = 0; i < 2000; i += 97) {
      const std::string name = dir / "big/FILE" + std::to_string(i);
      EXPECT_TRUE(MakePosixFileSystem(calls)->CanRead(name)) << name;
      EXPECT_FALSE(MakePosixFileSystem(calls)->CanRead(name + "X")) << name;
    }
  }
}

// Lookup gives the permission bits, owner and group, found case-blind; a link
// is no regular file, and is not followed (the contract tests the rest).
TEST_F(PosixFileSystemTest, LookupReadsTheAttributesAReplacementKeeps) {
  WriteHostFile(dir / "start.bat", "#!/bin/sh\n");
  ASSERT_EQ(chmod((dir / "start.bat").c_str(), 0754), 0);
  std::filesystem::create_symlink(dir / "start.bat", dir / "link.bat");
  std::string host;
  FileAttributes attributes;
  ASSERT_EQ(fs->Lookup(dir / "Start.Bat", &host, &attributes), 0);
  EXPECT_EQ(host, dir / "start.bat");
  EXPECT_EQ(attributes.mode, 0754u);
  EXPECT_EQ(attributes.owner, static_cast<std::int64_t>(geteuid()));
  EXPECT_EQ(attributes.group, static_cast<std::int64_t>(getegid()));
  EXPECT_EQ(fs->Lookup(dir / "LINK.BAT", &host, &attributes), EINVAL);
  EXPECT_EQ(host, dir / "link.bat");
}

// A durable replacement (VELDRANK.CFG, the start-up batch file) reaches the
// disk before it takes the old file's place: the new file's fsync comes
// before its rename, or a power cut could leave an empty file in place.
TEST_F(PosixFileSystemTest, DurableReplacementIsOnTheDiskBeforeItsRename) {
  SteeredCalls calls;
  std::vector<std::string> events;
  calls.fsync = [&](int fd) {
    struct stat info {};
    fstat(fd, &info);
    events.push_back("fsync " + std::to_string(info.st_ino));
    return calls.HostCalls::Fsync(fd);
  };
  calls.rename = [&](const std::string& from, const std::string& to) {
    events.push_back("rename " + InodeAt(from));
    return calls.HostCalls::Rename(from, to);
  };
  fs = MakePosixFileSystem(calls);
  const struct {
    const char* name;
    const char* temporaryName;
  } cases[] = {{"VELDRANK.CFG", ""}, {"START.BAT", "VELDRANK.$$$"}};
  for (const auto& c : cases) {
    WriteHostFile(dir / c.name, "old\r\n");
    events.clear();
    int error = -1;
    std::unique_ptr<OutputFile> file = fs->Replace(
        dir / c.name, ReplaceOptions{.durable = true, .temporaryName = c.temporaryName}, &error);
    ASSERT_EQ(error, 0) << c.name;
    ASSERT_EQ(file->Write("new\r\n"), 0) << c.name;
    ASSERT_EQ(file->Close(), 0) << c.name;
    const std::string made = InodeAt(dir / c.name);
    EXPECT_EQ(events, (std::vector<std::string>{"fsync " + made, "rename " + made})) << c.name;
    EXPECT_EQ(ReadHostFile(dir / c.name), "new\r\n") << c.name;
  }
}

// A new file gets the usual bits (0666 less the umask), also where a link had
// the name: never the link's own 0777. A replaced file keeps its own bits
// whatever the umask.
TEST_F(PosixFileSystemTest, NewFilesGetTheUsualModeReplacedOnesKeepTheirs) {
  std::filesystem::create_directories(dir / "outside");
  WriteHostFile(dir / "outside/script", "x");
  ASSERT_EQ(chmod((dir / "outside/script").c_str(), 0755), 0);
  const struct Case {
    const char* what;
    void (*arrange)(const std::string& path, const std::string& outside);
    unsigned mode;
  } cases[] = {
      {"nothing there", [](const std::string&, const std::string&) {}, 0640},
      {"a link leading nowhere",
       [](const std::string& path, const std::string&) {
         ASSERT_EQ(symlink("nowhere", path.c_str()), 0);
       },
       0640},
      {"a link to a file of mode 0755",
       [](const std::string& path, const std::string& outside) {
         ASSERT_EQ(symlink((outside + "/script").c_str(), path.c_str()), 0);
       },
       0640},
      {"a file of mode 0664",
       [](const std::string& path, const std::string&) {
         WriteHostFile(path, "old");
         ASSERT_EQ(chmod(path.c_str(), 0664), 0);
       },
       0664},
      {"a file of mode 0705",
       [](const std::string& path, const std::string&) {
         WriteHostFile(path, "old");
         ASSERT_EQ(chmod(path.c_str(), 0705), 0);
       },
       0705},
  };
  const mode_t saved = umask(027);
  int number = 0;
  for (const Case& c : cases) {
    const std::string path = dir / "TOP" + std::to_string(++number) + ".ANS";
    c.arrange(path, dir / "outside");
    int error = -1;
    std::unique_ptr<OutputFile> file = fs->Replace(path, {}, &error);
    ASSERT_EQ(error, 0) << c.what;
    ASSERT_EQ(file->Close(), 0) << c.what;
    struct stat info {};
    ASSERT_EQ(lstat(path.c_str(), &info), 0) << c.what;
    EXPECT_TRUE(S_ISREG(info.st_mode)) << c.what;
    EXPECT_EQ(info.st_mode & 07777, c.mode) << c.what;
  }
  umask(saved);
  struct stat outside {};
  ASSERT_EQ(stat((dir / "outside/script").c_str(), &outside), 0);
  EXPECT_EQ(outside.st_mode & 07777, 0755u);
}

// A run that is not root keeps a replaced file's group where the run is in
// that group, even when the file's owner (the board's user) is another, so
// that the owner and the group keep their access to the file; a group the
// run is not in cannot be given. Each run is a child process that drops root
// for a user in two groups.
TEST_F(PosixFileSystemTest, ARunThatIsNotRootKeepsTheGroup) {
  if (geteuid() != 0) GTEST_SKIP() << "starting a run as another user in chosen groups needs root";
  constexpr uid_t kSysop = 64321;
  constexpr uid_t kBoard = 64322;
  constexpr gid_t kSysopGroup = 64323;
  constexpr gid_t kBoardGroup = 64324;
  constexpr gid_t kOtherGroup = 64325;
  ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
  const struct Case {
    const char* what;
    uid_t owner;
    gid_t group;
    unsigned mode;
    gid_t keptGroup;
  } cases[] = {
      {"the run's own file in the board's group", kSysop, kBoardGroup, 0660, kBoardGroup},
      {"the board's file in the board's group", kBoard, kBoardGroup, 0664, kBoardGroup},
      {"the board's file in a group the run is not in", kBoard, kOtherGroup, 0664, kSysopGroup},
  };
  int number = 0;
  for (const Case& c : cases) {
    const std::string path = dir / "START" + std::to_string(++number) + ".BAT";
    WriteHostFile(path, "lord\n");
    ASSERT_EQ(chown(path.c_str(), c.owner, c.group), 0);
    ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const gid_t groups[] = {kSysopGroup, kBoardGroup};
      if (setgroups(2, groups) != 0 || setgid(kSysopGroup) != 0 || setuid(kSysop) != 0) _exit(2);
      umask(022);
      int error = -1;
      const std::unique_ptr<FileSystem> run = MakeHostFileSystem();
      std::unique_ptr<OutputFile> file = run->Replace(path, {}, &error);
      _exit(file != nullptr && file->Write("lord\nveldrank\n") == 0 && file->Close() == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.what << ": status " << status;
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(ReadHostFile(path), "lord\nveldrank\n") << c.what;
    EXPECT_EQ(info.st_uid, kSysop) << c.what;
    EXPECT_EQ(info.st_gid, c.keptGroup) << c.what;
    EXPECT_EQ(info.st_mode & 07777, c.mode) << c.what;
  }
}

// A lock wait in a folder on a network file system polls: the kernel would
// tell of no change made on another machine, and a watch would sleep through
// the lock's removal.
TEST_F(PosixFileSystemTest, NoWatchIsSetOnANetworkFileSystem) {
  SteeredCalls calls;
  EXPECT_NE(MakePosixFileSystem(calls)->WatchFolderOf(dir / "PLAYER.DAX"), nullptr);
  OnANetworkFileSystem(calls);
  EXPECT_EQ(MakePosixFileSystem(calls)->WatchFolderOf(dir / "PLAYER.DAX"), nullptr);
}

// Whether the process is asleep (in a call that waits).
bool Asleep(pid_t process) {
  std::ifstream stat("/proc/" + std::to_string(process) + "/stat");
  std::string line;
  std::getline(stat, line);
  const std::size_t end = line.rfind(')');
  return end != std::string::npos && end + 2 < line.size() && line[end + 2] == 'S';
}

// A FIFO is refused before it is opened: a writer waiting on it (as another
// program waits for a reader) is never released by any look at its name, in
// any letter case. An open would release it at once.
TEST_F(PosixFileSystemTest, AFifoIsRefusedWithoutBeingOpened) {
  const std::string fifo = dir / "out.6";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  const pid_t writer = fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) _exit(open(fifo.c_str(), O_WRONLY) >= 0 ? 0 : 1);
  for (int i = 0; i < 1000 && !Asleep(writer); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  for (const char* name : {"out.6", "OUT.6"}) {
    EXPECT_FALSE(fs->CanRead(dir / name)) << name;
    int error = 0;
    EXPECT_EQ(fs->OpenForReading(dir / name, &error), nullptr) << name;
    EXPECT_EQ(error, ENXIO) << name;
    EXPECT_TRUE(fs->Exists(dir / name)) << name;
    EXPECT_FALSE(fs->IsDirectory(dir / name)) << name;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(waitpid(writer, nullptr, WNOHANG), 0) << "the waiting writer was released";
  kill(writer, SIGKILL);
  waitpid(writer, nullptr, 0);
}

// A FIFO put in place between the test that found a regular file and the open
// never makes the open wait for a writer: the open is refused at once. The
// POSIX test whether a file can be read never opens it at all. The run is a child
// process that an alarm ends if it waits.
TEST_F(PosixFileSystemTest, AFifoPutInPlaceBeforeTheOpenIsNeverWaitedFor) {
  const std::string path = dir / "PLAYER.DAT";
  EXPECT_EXIT(
      {
        alarm(10);
        SteeredCalls calls;
        calls.openForReading = [&calls](const std::string& at, int flags) {
          unlink(at.c_str());
          mkfifo(at.c_str(), 0644);
          return calls.HostCalls::OpenForReading(at, flags);
        };
        const std::unique_ptr<FileSystem> steered = MakePosixFileSystem(calls);
        unlink(path.c_str());
        WriteHostFile(path, "records");
        int error = 0;
        const bool refused = steered->OpenForReading(path, &error) == nullptr && error == ENXIO;
        unlink(path.c_str());
        WriteHostFile(path, "records");
        bool opened = false;
        calls.openForReading = [&opened](const std::string&, int) {
          opened = true;
          return -1;
        };
        const bool readable = steered->CanRead(path);
        std::_Exit(refused && readable && !opened ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// Where no flock is to be had (some network file systems), a leftover
// temporary file is told by its age: an old one goes with the next
// replacement, even five of them; a fresh one may be another run's, being
// written, and stays, and a numbered name is taken beside it.
TEST_F(PosixFileSystemTest, WithoutFlockALeftoverIsToldByItsAge) {
  const auto old = std::filesystem::file_time_type::clock::now() - 2 * kLeftoverAge;
  const struct Case {
    const char* what;
    std::vector<std::string> fresh;
    std::vector<std::string> old;
    std::vector<std::string> left;  // besides TOP.ANS
  } cases[] = {
      {"an old one", {}, {"TOP.ANS.$$$"}, {}},
      {"five old ones",
       {},
       {"TOP.ANS.$$$", "TOP.ANS.1.$$$", "TOP.ANS.2.$$$", "TOP.ANS.3.$$$", "TOP.ANS.4.$$$"},
       {}},
      {"a fresh one", {"TOP.ANS.$$$"}, {}, {"TOP.ANS.$$$"}},
      {"a fresh one beside an old numbered one",
       {"TOP.ANS.$$$"},
       {"TOP.ANS.1.$$$"},
       {"TOP.ANS.$$$"}},
  };
  for (const int missing : {ENOLCK, EOPNOTSUPP}) {
    SteeredCalls calls;
    calls.flock = [missing](int, int) {
      errno = missing;
      return -1;
    };
    fs = MakePosixFileSystem(calls);
    for (const Case& c : cases) {
      TempDir folder;
      WriteHostFile(folder / "TOP.ANS", "old");
      for (const std::string& name : c.fresh) WriteHostFile(folder / name, "another run's");
      for (const std::string& name : c.old) {
        WriteHostFile(folder / name, "half");
        std::filesystem::last_write_time(folder / name, old);
      }
      int error = -1;
      std::unique_ptr<OutputFile> file = fs->Replace(folder / "TOP.ANS", {}, &error);
      ASSERT_EQ(error, 0) << c.what;
      ASSERT_EQ(file->Write("new"), 0) << c.what;
      ASSERT_EQ(file->Close(), 0) << c.what;
      file.reset();
      std::vector<std::string> names;
      for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        if (entry.path().filename() != "TOP.ANS") names.push_back(entry.path().filename());
      }
      std::sort(names.begin(), names.end());
      EXPECT_EQ(names, c.left) << c.what << ", errno " << missing;
      EXPECT_EQ(ReadHostFile(folder / "TOP.ANS"), "new") << c.what;
      for (const std::string& name : c.fresh) {
        EXPECT_EQ(ReadHostFile(folder / name), "another run's") << c.what;
      }
    }
  }
}

}  // namespace
}  // namespace veldrank
