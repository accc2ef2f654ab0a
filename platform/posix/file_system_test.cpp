#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/file_system.h"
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

TEST_F(PosixFileSystemTest, FileWithoutReadAccessIsNotReadable) {
  if (geteuid() == 0) GTEST_SKIP() << "access bits do not bind the superuser";
  WriteHostFile(dir / "PLAYER.DAT", "x");
  ASSERT_EQ(chmod((dir / "PLAYER.DAT").c_str(), 0200), 0);
  EXPECT_FALSE(fs->CanRead(dir / "player.dat"));
  int error = 0;
  EXPECT_EQ(fs->OpenForReading(dir / "PLAYER.DAT", &error), nullptr);
  EXPECT_EQ(error, EACCES);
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
// after its first lookup, and must see the same.
class CaseBlindLookupTest : public PosixFileSystemTest,
                            public ::testing::WithParamInterface<int> {};

TEST_P(CaseBlindLookupTest, SeesEveryChangeMadeBeforeIt) {
  std::filesystem::create_directories(dir / "Bull");
  for (int i = 0; i < GetParam(); ++i) WriteHostFile(dir / "Bull/file" + std::to_string(i), "");
  const std::string lock = dir / "BULL/TOP.ANX";
  EXPECT_FALSE(fs->CanRead(lock));  // the folder is listed now
  const struct Step {
    const char* what;
    void (*change)(const std::string& folder);
    bool present;
  } steps[] = {
      {"made in small letters",
       [](const std::string& f) {
         close(open((f + "/top.anx").c_str(), O_CREAT | O_WRONLY, 0644));
       },
       true},
      {"removed", [](const std::string& f) { unlink((f + "/top.anx").c_str()); }, false},
      {"made in two letter cases",
       [](const std::string& f) {
         close(open((f + "/top.anx").c_str(), O_CREAT | O_WRONLY, 0644));
         close(open((f + "/TOP.ANX").c_str(), O_CREAT | O_WRONLY, 0644));
       },
       true},
      {"one of the two removed", [](const std::string& f) { unlink((f + "/top.anx").c_str()); },
       true},
      {"the other removed too", [](const std::string& f) { unlink((f + "/TOP.ANX").c_str()); },
       false},
      {"renamed into the folder",
       [](const std::string& f) {
         close(open((f + "/../elsewhere").c_str(), O_CREAT | O_WRONLY, 0644));
         rename((f + "/../elsewhere").c_str(), (f + "/Top.Anx").c_str());
       },
       true},
      {"renamed away",
       [](const std::string& f) { rename((f + "/Top.Anx").c_str(), (f + "/../away").c_str()); },
       false},
      {"many others made and removed, then the lock made",
       [](const std::string& f) {
         for (int i = 0; i < 1500; ++i) {
           const std::string other = f + "/other" + std::to_string(i);
           close(open(other.c_str(), O_CREAT | O_WRONLY, 0644));
           if (i % 3 != 0) unlink(other.c_str());
         }
         close(open((f + "/tOP.aNX").c_str(), O_CREAT | O_WRONLY, 0644));
       },
       true},
      {"and removed again", [](const std::string& f) { unlink((f + "/tOP.aNX").c_str()); }, false},
      {"folder replaced by one holding the lock",
       [](const std::string& f) {
         std::filesystem::rename(f, f + ".old");
         std::filesystem::create_directories(f);
         close(open((f + "/TOP.anx").c_str(), O_CREAT | O_WRONLY, 0644));
       },
       true},
  };
  for (const Step& step : steps) {
    step.change(dir / "Bull");
    EXPECT_EQ(fs->CanRead(lock), step.present) << step.what;
    EXPECT_EQ(fs->Exists(lock), step.present) << step.what;
  }
  // Another file system's lookups see the same.
  EXPECT_TRUE(MakeHostFileSystem()->CanRead(lock));
}

INSTANTIATE_TEST_SUITE_P(FolderSizes, CaseBlindLookupTest, ::testing::Values(50, 1000));

// The first lookup in a large folder reads only part of it before watching it;
// a name anywhere in the folder is found all the same, each time by a file
// system that has not looked there before.
TEST_F(PosixFileSystemTest, FirstLookupInALargeFolderFindsANameAnywhereInIt) {
  std::filesystem::create_directories(dir / "big");
  for (int i = 0; i < 2000; ++i) WriteHostFile(dir / "big/file" + std::to_string(i), "");
  for (int i = 0; i < 2000; i += 97) {
    const std::string name = dir / "big/FILE" + std::to_string(i);
    EXPECT_TRUE(MakeHostFileSystem()->CanRead(name)) << name;
    EXPECT_FALSE(MakeHostFileSystem()->CanRead(name + "X")) << name;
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

}  // namespace
}  // namespace veldrank
