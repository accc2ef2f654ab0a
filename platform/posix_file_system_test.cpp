#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/file_system.h"
#include "platform/temp_dir.h"

namespace veldrank {
namespace {

void WriteHostFile(const std::string& path, const std::string& contents) {
  std::ofstream out(path, std::ios::binary);
  out << contents;
}

std::string ReadHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream contents;
  contents << in.rdbuf();
  return contents.str();
}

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
  std::string ReadAll(std::string_view path) {
    int error = -1;
    std::unique_ptr<InputFile> file = fs->OpenForReading(path, &error);
    EXPECT_EQ(error, 0) << path;
    if (!file) return "<not opened>";
    std::string contents;
    EXPECT_EQ(file->Read(1 << 20, &contents), 0);
    return contents;
  }

  TempDir dir;
  std::unique_ptr<FileSystem> fs = MakePosixFileSystem();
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

TEST_F(PosixFileSystemTest, CreateAsGivenKeepsTheNameButFindsTheFolders) {
  std::filesystem::create_directories(dir / "Bull");
  int error = -1;
  std::unique_ptr<OutputFile> file = fs->CreateAsGiven(AsDosPath(dir / "BULL/TOP.ANX"), &error);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(file->Close(), 0);
  EXPECT_TRUE(std::filesystem::exists(dir / "Bull/TOP.ANX"));
  EXPECT_EQ(fs->CreateAsGiven(dir / "missing/TOP.ANX", &error), nullptr);
  EXPECT_EQ(error, ENOENT);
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
  error = 0;
  EXPECT_EQ(fs->OpenForAppend(dir / "BULL", &error), nullptr);
  EXPECT_EQ(error, EISDIR);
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
  unsigned mode = 0;
  EXPECT_EQ(fs->GetMode(dir / "A", &mode), ENOENT);
}

TEST_F(PosixFileSystemTest, CreateReplacesAndAppendAdds) {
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
  ASSERT_EQ(file->Close(), 0);
  EXPECT_EQ(ReadHostFile(dir / "top.asc"), expected);

  file = fs->OpenForAppend(dir / "Top.Asc", &error);
  ASSERT_EQ(error, 0);
  ASSERT_EQ(file->Write(std::string("end\0\x1a", 5)), 0);
  ASSERT_EQ(file->Close(), 0);
  EXPECT_EQ(ReadHostFile(dir / "top.asc"), expected + std::string("end\0\x1a", 5));

  file = fs->OpenForAppend(dir / "NEW.BAT", &error);
  ASSERT_EQ(error, 0);
  ASSERT_EQ(file->Close(), 0);
  EXPECT_TRUE(std::filesystem::exists(dir / "NEW.BAT"));
}

TEST_F(PosixFileSystemTest, OutputFileWrittenOnDestructionWithoutClose) {
  int error = -1;
  {
    std::unique_ptr<OutputFile> file = fs->Create(dir / "x.txt", &error);
    ASSERT_EQ(error, 0);
    ASSERT_EQ(file->Write("kept"), 0);
  }
  EXPECT_EQ(ReadHostFile(dir / "x.txt"), "kept");
}

TEST_F(PosixFileSystemTest, FailedWriteIsReportedByWriteAndClose) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  int error = -1;
  std::unique_ptr<OutputFile> file = fs->Create("/dev/full", &error);
  ASSERT_EQ(error, 0);
  // A small write is buffered, so the full disk shows at Close.
  EXPECT_EQ(file->Write("line\r\n"), 0);
  EXPECT_EQ(file->Close(), ENOSPC);
  EXPECT_EQ(file->Close(), EBADF);

  file = fs->Create("/dev/full", &error);
  ASSERT_EQ(error, 0);
  EXPECT_EQ(file->Write(std::string(1 << 20, 'x')), ENOSPC);
  EXPECT_EQ(file->Write("more"), ENOSPC);  // the failure stays
  EXPECT_EQ(file->Close(), ENOSPC);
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

TEST_F(PosixFileSystemTest, RemoveRenameAndModeFindNamesCaseBlind) {
  WriteHostFile(dir / "start.bat", "#!/bin/sh\n");
  ASSERT_EQ(fs->SetMode(dir / "START.BAT", 0754), 0);
  unsigned mode = 0;
  ASSERT_EQ(fs->GetMode(dir / "Start.Bat", &mode), 0);
  EXPECT_EQ(mode, 0754u);

  ASSERT_EQ(fs->Rename(dir / "START.BAT", dir / "VELDRANK.$$$"), 0);
  EXPECT_FALSE(std::filesystem::exists(dir / "start.bat"));
  EXPECT_EQ(ReadHostFile(dir / "VELDRANK.$$$"), "#!/bin/sh\n");

  ASSERT_EQ(fs->Remove(dir / "veldrank.$$$"), 0);
  EXPECT_FALSE(std::filesystem::exists(dir / "VELDRANK.$$$"));
}

}  // namespace
}  // namespace veldrank
