#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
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

class PosixFileSystemTest : public ::testing::Test {
 protected:
  std::string ReadAll(std::string_view path) { return ReadThrough(*fs, path); }

  TempDir dir;
  std::unique_ptr<FileSystem> fs = MakeHostFileSystem();
};

TEST_F(PosixFileSystemTest, FindsNamesWithoutRegardToLetterCase) {
  std::filesystem::create_directories(dir / "Bbs/lord");
  WriteHostFile(dir / "Bbs/lord/player.dat", "records");

  EXPECT_EQ(fs->HostPath(dir / "BBS/LORD/PLAYER.DAT"), dir / "Bbs/lord/player.dat");
  EXPECT_EQ(fs->HostPath(AsDosPath(dir / "BBS\\LORD\\PLAYER.DAT")), dir / "Bbs/lord/player.dat");
  EXPECT_EQ(fs->HostPath(dir / "bbs/LORD/"), dir / "Bbs/lord/");
  EXPECT_TRUE(fs->CanRead(AsDosPath(dir / "BBS/LORD/PLAYER.DAT")));
  EXPECT_TRUE(fs->Exists(dir / "BBS/LORD/PLAYER.DAT"));
  EXPECT_TRUE(fs->IsDirectory(dir / "BBS/LORD"));
  EXPECT_FALSE(fs->IsDirectory(dir / "BBS/LORD/PLAYER.DAT"));
  EXPECT_EQ(ReadAll(dir / "bbs/Lord/Player.Dat"), "records");
}

TEST_F(PosixFileSystemTest, CreateNewKeepsTheNameButFindsTheFolders) {
  std::filesystem::create_directories(dir / "Bull");
  int error = -1;
  std::unique_ptr<OutputFile> file =
      fs->CreateNew(AsDosPath(dir / "BULL/TOP.ANX"), nullptr, &error);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(file->Close(), 0);
  EXPECT_TRUE(std::filesystem::exists(dir / "Bull/TOP.ANX"));
  EXPECT_EQ(fs->CreateNew(dir / "missing/TOP.ANX", nullptr, &error), nullptr);
  EXPECT_EQ(error, ENOENT);
}

// A new file is made only where nothing is: not over a file, a folder, or a
// link, even one that leads nowhere, whose target is never created.
TEST_F(PosixFileSystemTest, CreateNewNeverUsesAnExistingName) {
  std::filesystem::create_directories(dir / "outside");
  std::filesystem::create_directories(dir / "Bull/TOP.ASX");
  WriteHostFile(dir / "outside/file", "outside");
  WriteHostFile(dir / "Bull/TOP.ANX", "held");
  std::filesystem::create_symlink(dir / "outside/file", dir / "Bull/LINK.ANX");
  std::filesystem::create_symlink(dir / "outside/made", dir / "Bull/DANGLING.ANX");
  for (const char* name : {"TOP.ANX", "TOP.ASX", "LINK.ANX", "DANGLING.ANX"}) {
    int error = 0;
    EXPECT_EQ(fs->CreateNew(dir / "Bull/" + name, nullptr, &error), nullptr) << name;
    EXPECT_EQ(error, EEXIST) << name;
  }
  EXPECT_EQ(ReadHostFile(dir / "outside/file"), "outside");
  EXPECT_FALSE(std::filesystem::exists(dir / "outside/made"));
  EXPECT_EQ(ReadHostFile(dir / "Bull/TOP.ANX"), "held");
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

TEST_F(PosixFileSystemTest, ListsTheNamesOfAFolder) {
  std::filesystem::create_directories(dir / "Game/sub");
  WriteHostFile(dir / "Game/OUT.3", "");
  WriteHostFile(dir / "Game/player.dat", "");
  std::vector<std::string> names;
  ASSERT_EQ(fs->ListNames(AsDosPath(dir / "GAME\\"), &names), 0);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"OUT.3", "player.dat", "sub"}));
  EXPECT_EQ(fs->ListNames(dir / "missing", &names), ENOENT);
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

  int error = -1;
  std::unique_ptr<OutputFile> file = fs->Create(dir / "BULL/New.ANS", &error);
  ASSERT_EQ(error, 0);
  ASSERT_EQ(file->Close(), 0);
  EXPECT_TRUE(std::filesystem::exists(dir / "bull/New.ANS"));
  // The new file is found again in any case.
  EXPECT_TRUE(fs->CanRead(dir / "bull/new.ans"));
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

TEST_F(PosixFileSystemTest, DirectoryIsNeitherReadableNorCreatable) {
  std::filesystem::create_directories(dir / "Bull");
  EXPECT_FALSE(fs->CanRead(dir / "BULL"));
  EXPECT_TRUE(fs->Exists(dir / "BULL"));

  int error = 0;
  EXPECT_EQ(fs->OpenForReading(dir / "BULL", &error), nullptr);
  EXPECT_EQ(error, EISDIR);
  error = 0;
  EXPECT_EQ(fs->Create(dir / "BULL", &error), nullptr);
  EXPECT_EQ(error, EISDIR);
  EXPECT_FALSE(std::filesystem::exists(dir / "Bull.$$$"));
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

TEST_F(PosixFileSystemTest, MissingFilesAndFolders) {
  EXPECT_FALSE(fs->CanRead(dir / "PLAYER.DAT"));
  EXPECT_FALSE(fs->Exists(dir / "PLAYER.DAT"));
  EXPECT_FALSE(fs->CanRead(""));

  int error = 0;
  EXPECT_EQ(fs->OpenForReading(dir / "PLAYER.DAT", &error), nullptr);
  EXPECT_EQ(error, ENOENT);
  error = 0;
  EXPECT_EQ(fs->Create(dir / "NOFOLDER/TOP.ANX", &error), nullptr);
  EXPECT_EQ(error, ENOENT);
  EXPECT_EQ(fs->Remove(dir / "PLAYER.DAX"), ENOENT);
  EXPECT_EQ(fs->Rename(dir / "A", dir / "B"), ENOENT);
  FileAttributes attributes;
  EXPECT_EQ(fs->ReadAttributes(dir / "A", &attributes), ENOENT);
}

TEST_F(PosixFileSystemTest, CreateReplacesTheFileWhole) {
  WriteHostFile(dir / "top.asc", "old contents that are longer");
  int error = -1;
  std::unique_ptr<OutputFile> file = fs->Create(dir / "TOP.ASC", &error);
  ASSERT_EQ(error, 0);
  // More than any internal buffer, in pieces small and large.
  std::string expected;
  for (int i = 0; i < 5000; ++i) {
    const std::string piece = "line " + std::to_string(i) + "\r\n";
    ASSERT_EQ(file->Write(piece), 0);
    expected += piece;
  }
  const std::string big(200000, '\xc4');
  ASSERT_EQ(file->Write(big), 0);
  expected += big;
  // Until it is closed, readers see the old file.
  EXPECT_EQ(ReadHostFile(dir / "top.asc"), "old contents that are longer");
  ASSERT_EQ(file->Close(), 0);
  EXPECT_EQ(ReadHostFile(dir / "top.asc"), expected);
  EXPECT_FALSE(std::filesystem::exists(dir / "top.asc.$$$"));
  EXPECT_EQ(file->Close(), EBADF);
}

TEST_F(PosixFileSystemTest, ReplacementGivenUpLeavesTheOldFile) {
  WriteHostFile(dir / "TOP.ANS", "old");
  int error = -1;
  {
    std::unique_ptr<OutputFile> file = fs->Create(dir / "TOP.ANS", &error);
    ASSERT_EQ(error, 0);
    ASSERT_EQ(file->Write("new"), 0);
  }
  EXPECT_EQ(ReadHostFile(dir / "TOP.ANS"), "old");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            1);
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
  std::unique_ptr<OutputFile> file = fs->Create(dir / "TOP.ANS", &error);
  ASSERT_EQ(error, 0);
  // A small write is buffered, so the failure shows at Close.
  EXPECT_EQ(file->Write(std::string(5000, 'x')), 0);
  EXPECT_EQ(file->Close(), EFBIG);
  file = fs->Create(dir / "TOP.ANS", &error);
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
  FileAttributes attributes;
  ASSERT_EQ(fs->ReadAttributes(dir / "Start.Bat", &attributes), 0);
  EXPECT_EQ(attributes.mode, 0750u);
}

// A link at the name is replaced by the new file, never written through; with
// followLinks the file the link leads to is replaced and the link stays.
TEST_F(PosixFileSystemTest, LinksAreReplacedOrFollowedButNeverWrittenThrough) {
  std::filesystem::create_directories(dir / "outside");
  WriteHostFile(dir / "outside/passwd", "secret");
  std::filesystem::create_symlink(dir / "outside/passwd", dir / "TOP.ANS");
  int error = -1;
  std::unique_ptr<OutputFile> file = fs->Create(dir / "TOP.ANS", &error);
  ASSERT_EQ(error, 0);
  ASSERT_EQ(file->Write("bulletin"), 0);
  ASSERT_EQ(file->Close(), 0);
  EXPECT_EQ(ReadHostFile(dir / "outside/passwd"), "secret");
  EXPECT_FALSE(std::filesystem::is_symlink(dir / "TOP.ANS"));
  EXPECT_EQ(ReadHostFile(dir / "TOP.ANS"), "bulletin");

  // A link that leads to a folder is replaced too; only a folder itself is not.
  std::filesystem::create_symlink(dir / "outside", dir / "TOP.ASC");
  file = fs->Create(dir / "TOP.ASC", &error);
  ASSERT_EQ(error, 0);
  ASSERT_EQ(file->Close(), 0);
  EXPECT_FALSE(std::filesystem::is_symlink(dir / "TOP.ASC"));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "outside"));
  std::filesystem::create_directory(dir / "TOP.htm");
  EXPECT_EQ(fs->Create(dir / "TOP.htm", &error), nullptr);
  EXPECT_EQ(error, EISDIR);

  WriteHostFile(dir / "outside/start.sh", "lord\n");
  std::filesystem::create_symlink(dir / "outside/start.sh", dir / "START.BAT");
  file = fs->Replace(dir / "START.BAT", ReplaceOptions{.followLinks = true}, &error);
  ASSERT_EQ(error, 0);
  ASSERT_EQ(file->Write("lord\nveldrank\n"), 0);
  ASSERT_EQ(file->Close(), 0);
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "START.BAT"));
  EXPECT_EQ(ReadHostFile(dir / "outside/start.sh"), "lord\nveldrank\n");
}

// A temporary file left by a run that was stopped, even a link planted under
// its name, is removed by the next replacement of the same file.
TEST_F(PosixFileSystemTest, LeftoverTemporaryFileIsRemovedByTheNextReplacement) {
  std::filesystem::create_directories(dir / "outside");
  WriteHostFile(dir / "outside/file", "outside");
  WriteHostFile(dir / "TOP.ANS", "old");
  WriteHostFile(dir / "TOP.ANS.$$$", "half");
  std::filesystem::create_symlink(dir / "outside/file", dir / "VELDRANK.$$$");
  WriteHostFile(dir / "START.BAT", "lord\n");
  int error = -1;
  std::unique_ptr<OutputFile> file = fs->Create(dir / "TOP.ANS", &error);
  ASSERT_EQ(error, 0);
  ASSERT_EQ(file->Close(), 0);
  file = fs->Replace(dir / "START.BAT", ReplaceOptions{.temporaryName = "VELDRANK.$$$"}, &error);
  ASSERT_EQ(error, 0);
  ASSERT_EQ(file->Write("new\n"), 0);
  ASSERT_EQ(file->Close(), 0);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"START.BAT", "TOP.ANS", "outside"}));
  EXPECT_EQ(ReadHostFile(dir / "outside/file"), "outside");
  EXPECT_EQ(ReadHostFile(dir / "TOP.ANS"), "");
}

// Two runs at once (one broke the other's lock after its wait): each writes its
// own temporary file, neither removes the other's or moves it into place.
TEST_F(PosixFileSystemTest, TemporaryFileBeingWrittenIsNeverTakenForALeftover) {
  WriteHostFile(dir / "TOP.ANS", "old");
  const std::unique_ptr<FileSystem> other = MakeHostFileSystem();
  int error = -1;
  std::unique_ptr<OutputFile> first = other->Create(dir / "TOP.ANS", &error);
  ASSERT_EQ(error, 0);
  ASSERT_EQ(first->Write("first"), 0);
  ASSERT_EQ(first->Sync(), 0);

  std::unique_ptr<OutputFile> second = fs->Create(dir / "TOP.ANS", &error);
  ASSERT_EQ(error, 0);
  EXPECT_TRUE(std::filesystem::exists(dir / "TOP.ANS.1.$$$")) << "a numbered name beside it";
  ASSERT_EQ(second->Write("second"), 0);
  ASSERT_EQ(second->Close(), 0);
  second.reset();
  EXPECT_EQ(ReadHostFile(dir / "TOP.ANS"), "second");
  EXPECT_EQ(ReadHostFile(dir / "TOP.ANS.$$$"), "first") << "the other run's file untouched";

  ASSERT_EQ(first->Write(", whole"), 0);
  ASSERT_EQ(first->Close(), 0);
  first.reset();
  EXPECT_EQ(ReadHostFile(dir / "TOP.ANS"), "first, whole");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            1);
}

// A file is held while the object that made it lives, in this program and in
// every other, and RemoveLeftover leaves it; a leftover or a link goes.
TEST_F(PosixFileSystemTest, RemoveLeftoverLeavesAFileBeingWritten) {
  WriteHostFile(dir / "left.$$$", "half");
  WriteHostFile(dir / "outside", "outside");
  std::filesystem::create_symlink(dir / "outside", dir / "link.$$$");
  std::filesystem::create_directory(dir / "folder.$$$");
  const std::unique_ptr<FileSystem> other = MakeHostFileSystem();
  int error = -1;
  std::unique_ptr<OutputFile> file = other->CreateNew(dir / "made.$$$", nullptr, &error);
  ASSERT_EQ(error, 0);
  const struct {
    const char* name;
    int result;
  } cases[] = {{"left.$$$", 0},         {"link.$$$", 0},     {"folder.$$$", EISDIR},
               {"missing.$$$", ENOENT}, {"made.$$$", EBUSY}, {"MADE.$$$", ENOENT}};
  for (const auto& c : cases) EXPECT_EQ(fs->RemoveLeftover(dir / c.name), c.result) << c.name;
  EXPECT_EQ(ReadHostFile(dir / "outside"), "outside");
  ASSERT_EQ(file->Close(), 0);
  EXPECT_EQ(fs->RemoveLeftover(dir / "made.$$$"), EBUSY) << "held after Close, until let go";
  file.reset();
  EXPECT_EQ(fs->RemoveLeftover(dir / "made.$$$"), 0);
  EXPECT_EQ(fs->CreateEmpty(dir / "lock.ANX"), 0);
  EXPECT_EQ(fs->RemoveLeftover(dir / "lock.ANX"), 0) << "a lock file is never held";
}

// Numbered temporary files that stopped runs left beside a file go when the
// file is next replaced.
TEST_F(PosixFileSystemTest, NumberedLeftoversGoWithTheNextReplacement) {
  WriteHostFile(dir / "TOP.ANS", "old");
  for (const char* name : {"TOP.ANS.1.$$$", "TOP.ANS.2.$$$"}) WriteHostFile(dir / name, "half");
  int error = -1;
  std::unique_ptr<OutputFile> file = fs->Create(dir / "TOP.ANS", &error);
  ASSERT_EQ(error, 0);
  ASSERT_EQ(file->Write("new"), 0);
  ASSERT_EQ(file->Close(), 0);
  file.reset();
  EXPECT_EQ(ReadHostFile(dir / "TOP.ANS"), "new");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            1);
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

TEST_F(PosixFileSystemTest, ReadsInPiecesAndKnowsSize) {
  WriteHostFile(dir / "PLAYER.DAT", std::string("abcdef\0gh", 9));
  int error = -1;
  std::unique_ptr<InputFile> file = fs->OpenForReading(dir / "player.dat", &error);
  ASSERT_EQ(error, 0);
  EXPECT_EQ(file->Size(), 9);
  std::string out = "<";
  ASSERT_EQ(file->Read(4, &out), 0);
  EXPECT_EQ(out, "<abcd");
  ASSERT_EQ(file->Read(100, &out), 0);
  EXPECT_EQ(out, std::string("<abcdef\0gh", 10));
  ASSERT_EQ(file->Read(100, &out), 0);  // at the end: nothing more, no error
  EXPECT_EQ(out.size(), 10u);
}

TEST_F(PosixFileSystemTest, ReadsLargeFilesWholeAndUpToTheLimit) {
  std::string contents;
  for (int i = 0; contents.size() < 200000; ++i) contents += std::to_string(i) + ",";
  WriteHostFile(dir / "BIG.ASC", contents);
  int error = -1;
  std::unique_ptr<InputFile> file = fs->OpenForReading(dir / "BIG.ASC", &error);
  ASSERT_EQ(error, 0);
  std::string out;
  ASSERT_EQ(file->Read(70001, &out), 0);
  EXPECT_EQ(out, contents.substr(0, 70001));
  ASSERT_EQ(file->Read(1 << 20, &out), 0);
  EXPECT_EQ(out, contents);
}

TEST_F(PosixFileSystemTest, RemoveRenameAndAttributesFindNamesCaseBlind) {
  WriteHostFile(dir / "start.bat", "#!/bin/sh\n");
  ASSERT_EQ(chmod((dir / "start.bat").c_str(), 0754), 0);
  FileAttributes attributes;
  ASSERT_EQ(fs->ReadAttributes(dir / "Start.Bat", &attributes), 0);
  EXPECT_EQ(attributes.mode, 0754u);

  ASSERT_EQ(fs->Rename(dir / "START.BAT", dir / "VELDRANK.$$$"), 0);
  EXPECT_FALSE(std::filesystem::exists(dir / "start.bat"));
  EXPECT_EQ(ReadHostFile(dir / "VELDRANK.$$$"), "#!/bin/sh\n");

  ASSERT_EQ(fs->Remove(dir / "veldrank.$$$"), 0);
  EXPECT_FALSE(std::filesystem::exists(dir / "VELDRANK.$$$"));
}

}  // namespace
}  // namespace veldrank
