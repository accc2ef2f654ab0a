// The promises of FileSystem, stated once and kept by every file system: the
// host's (the POSIX one, or the Windows one under Wine in the Windows build)
// and the memory file system that the fuzz targets run on. What is about one
// system alone (links, owners, permission bits, device names, how a host path
// is spelled) is tested in that system's own file_system_test.cpp.
#include "platform/file_system.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/buffered_output_file.h"
#include "testing/host_files_for_tests.h"
#include "testing/memory_file_system.h"
#include "testing/temp_dir.h"

namespace veldrank {
namespace {

// The files of a test on the host's disk, made and looked at past the file
// system tested, through the C++ library.
class HostFiles {
 public:
#if defined(_WIN32)
  static constexpr const char* kName = "Windows";
#else
  static constexpr const char* kName = "Posix";
#endif

  FileSystem& fs() { return *fs_; }
  /// The file system of another program on the same disk.
  std::unique_ptr<FileSystem> Another() { return MakeHostFileSystem(); }

  /// The path of `relative` (parts split by "/") in the test's folder as DOS
  /// writes it: a drive letter and backslashes.
  std::string Dos(std::string_view relative) const {
#if defined(_WIN32)
    std::string path = std::filesystem::path(dir_.path()).make_preferred().string();
#else
    std::string path = "C:" + dir_.path();
#endif
    path += "/";
    path += relative;
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
  }
  /// The same with slashes.
  std::string Slashed(std::string_view relative) const {
    std::string path = Dos(relative);
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
  }

  void MakeFolder(const std::string& relative) {
    std::filesystem::create_directories(dir_ / relative);
  }
  void WriteFile(const std::string& relative, const std::string& bytes) {
    WriteHostFile(dir_ / relative, bytes);
  }
  /// The bytes of the file of exactly that name; "<none>" when there is none.
  std::string ReadFile(const std::string& relative) {
    if (!std::filesystem::is_regular_file(dir_ / relative)) return "<none>";
    return ReadHostFile(dir_ / relative);
  }
  /// The names in a folder ("" for the test's own), as the disk has them.
  std::set<std::string> Names(const std::string& relative = "") {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_ / relative)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

 private:
  TempDir dir_;
  std::unique_ptr<FileSystem> fs_ = MakeHostFileSystem();
};

// The files of a test in a MemoryFileSystem, made and looked at past its
// FileSystem operations.
class MemoryFiles {
 public:
  static constexpr const char* kName = "Memory";

  MemoryFiles() { memory_.AddFolder(kBase); }

  FileSystem& fs() { return memory_; }
  /// Another program's view of the same files.
  std::unique_ptr<FileSystem> Another() { return std::make_unique<FileSystemWrapper>(memory_); }

  std::string Dos(std::string_view relative) const {
    std::string path = "C:" + std::string(kBase) + "/" + std::string(relative);
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
  }
  std::string Slashed(std::string_view relative) const {
    return std::string(kBase) + "/" + std::string(relative);
  }

  void MakeFolder(const std::string& relative) {
    std::string path = kBase;
    for (std::size_t start = 0; start <= relative.size();) {
      std::size_t end = relative.find('/', start);
      if (end == std::string::npos) end = relative.size();
      path += "/" + relative.substr(start, end - start);
      memory_.AddFolder(path);
      start = end + 1;
    }
  }
  void WriteFile(const std::string& relative, const std::string& bytes) {
    memory_.AddFile(Slashed(relative), bytes);
  }
  std::string ReadFile(const std::string& relative) {
    const auto found = memory_.files().find(Slashed(relative));
    return found != memory_.files().end() ? found->second : "<none>";
  }
  std::set<std::string> Names(const std::string& relative = "") {
    const std::string folder = relative.empty() ? kBase : Slashed(relative);
    std::set<std::string> names;
    auto add = [&](const std::string& path) {
      if (path.size() > folder.size() + 1 && path.starts_with(folder + "/") &&
          path.find('/', folder.size() + 1) == std::string::npos) {
        names.insert(path.substr(folder.size() + 1));
      }
    };
    for (const auto& [path, bytes] : memory_.files()) add(path);
    for (const std::string& path : memory_.folders()) add(path);
    return names;
  }

 private:
  static constexpr const char* kBase = "/base";
  MemoryFileSystem memory_;
};

// A file system in memory whose new files are buffered as the host's are,
// writing out in short pieces: the writes into a file's room and those that
// pass it, seen through every step of a replacement. `failAt` makes the
// write out of that number (counted from 1 over all files) fail with ENOSPC.
class BufferedMemoryFileSystem : public FileSystemWrapper {
 public:
  explicit BufferedMemoryFileSystem(FileSystem& target) : FileSystemWrapper(target) {}

  std::unique_ptr<OutputFile> CreateNew(std::string_view path, const FileAttributes* like,
                                        int* error) override {
    std::unique_ptr<OutputFile> file = target().CreateNew(path, like, error);
    if (file == nullptr) return nullptr;
    return std::make_unique<File>(*this, std::move(file));
  }

  int failAt = 0;
  int writesOut = 0;

 private:
  class File : public BufferedOutputFile {
   public:
    File(BufferedMemoryFileSystem& owner, std::unique_ptr<OutputFile> inner)
        : owner_(owner), inner_(std::move(inner)) {}
    ~File() override {
      if (open_) Close();
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    int Sync() override {
      if (!open_) return EBADF;
      if (const int error = FlushBuffer(); error != 0) return error;
      return inner_->Sync();
    }
    int Close() override {
      if (!open_) return EBADF;
      const int error = FlushBeforeClose();
      open_ = false;
      const int closeError = inner_->Close();
      return error != 0 ? error : closeError;
    }

   protected:
    bool IsOpen() const override { return open_; }
    int WriteSome(std::string_view bytes, std::size_t* put) override {
      *put = 0;
      if (++owner_.writesOut == owner_.failAt) return ENOSPC;
      const std::string_view piece = bytes.substr(0, 4000);
      if (const int error = inner_->Write(piece); error != 0) return error;
      *put = piece.size();
      return 0;
    }

   private:
    BufferedMemoryFileSystem& owner_;
    std::unique_ptr<OutputFile> inner_;
    bool open_ = true;
  };
};

class BufferedMemoryFiles : public MemoryFiles {
 public:
  static constexpr const char* kName = "BufferedMemory";

  FileSystem& fs() { return buffered_; }
  BufferedMemoryFileSystem& buffered() { return buffered_; }

 private:
  BufferedMemoryFileSystem buffered_{MemoryFiles::fs()};
};

struct FileSystemName {
  template <typename Files>
  static std::string GetName(int) {
    return Files::kName;
  }
};

template <typename Files>
class FileSystemContractTest : public ::testing::Test {
 protected:
  FileSystem& fs() { return files.fs(); }
  std::string Dos(std::string_view relative) const { return files.Dos(relative); }
  std::string Slashed(std::string_view relative) const { return files.Slashed(relative); }
  std::string ReadThroughFs(std::string_view path) { return ReadThrough(fs(), path); }

  // A new file written whole through Replace; the error of the first step that fails.
  int ReplaceWith(std::string_view path, std::string_view bytes,
                  const ReplaceOptions& options = {}) {
    int error = -1;
    std::unique_ptr<OutputFile> file = fs().Replace(path, options, &error);
    if (file == nullptr) return error;
    if (const int written = file->Write(bytes); written != 0) return written;
    return file->Close();
  }

  Files files;
};

using FileSystems = ::testing::Types<HostFiles, MemoryFiles, BufferedMemoryFiles>;
TYPED_TEST_SUITE(FileSystemContractTest, FileSystems, FileSystemName);

// Every part of a path is found whatever its letter case, and both separators
// part it; a separator at the end names a folder.
TYPED_TEST(FileSystemContractTest, FindsNamesInAnyLetterCase) {
  this->files.MakeFolder("Bbs/lord");
  this->files.WriteFile("Bbs/lord/player.dat", "records");
  const struct Case {
    std::string path;
    bool exists;
    bool directory;
    bool readable;
  } cases[] = {
      {this->Dos("Bbs/lord/player.dat"), true, false, true},
      {this->Dos("BBS/LORD/PLAYER.DAT"), true, false, true},
      {this->Slashed("bbs/Lord/Player.Dat"), true, false, true},
      {this->Dos("Bbs/LORD") + "/player.DAT", true, false, true},
      {this->Dos("BBS/LORD"), true, true, false},
      {this->Dos("BBS/LORD/"), true, true, false},
      {this->Slashed("BBS/LORD/"), true, true, false},
      {this->Dos("BBS/LORD/PLAYER.DAT/"), false, false, false},  // no folder
      {this->Dos("BBS/LORD/MISSING.DAT"), false, false, false},
      {this->Dos("BBS/GONE/PLAYER.DAT"), false, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(this->fs().Exists(c.path), c.exists) << c.path;
    EXPECT_EQ(this->fs().IsDirectory(c.path), c.directory) << c.path;
    EXPECT_EQ(this->fs().CanRead(c.path), c.readable) << c.path;
  }
  EXPECT_EQ(this->ReadThroughFs(this->Slashed("bbs/Lord/Player.Dat")), "records");
  EXPECT_FALSE(this->fs().CanRead(""));
}

// Lookup gives the host path and what is there in one look; the last part of
// a file found takes its letter case on the disk, a missing one is kept.
// Several lock names in one folder tested in one look: any of them there in
// any letter case is found; none there, none found. A folder of more names
// than a first look reads is looked through whole.
TYPED_TEST(FileSystemContractTest, AnyNamedFindsAnyOfSeveralNamesInAnyLetterCase) {
  this->files.MakeFolder("Bbs/bull");
  this->files.WriteFile("Bbs/bull/top.asx", "");
  this->files.MakeFolder("Bbs/big");
  for (int i = 0; i < 400; ++i) this->files.WriteFile("Bbs/big/other" + std::to_string(i), "");
  this->files.WriteFile("Bbs/big/zz.anx", "");
  struct Case {
    std::vector<std::string> paths;
    bool any;
  } cases[] = {
      {{this->Dos("BBS/BULL/TOP.ANX"), this->Dos("BBS/BULL/TOP.ASX")}, true},
      {{this->Dos("Bbs/bull/top.asx")}, true},
      {{this->Dos("BBS/BULL/TOP.ANX"), this->Dos("BBS/BULL/TOP.htX")}, false},
      // A name of the same length and last character, which is not there.
      {{this->Dos("BBS/BULL/TAP.ASX")}, false},
      // The folder written once with backslashes and a drive, once with slashes.
      {{this->Dos("Bbs/bull/TOP.ANX"), this->Slashed("Bbs/bull/TOP.ASX")}, true},
      {{this->Slashed("Bbs/bull/TOP.ANX"), this->Dos("Bbs/bull/TOP.HTX")}, false},
      {{this->Dos("BBS/BIG/TOP.ANX"), this->Dos("BBS/BIG/ZZ.ANX")}, true},
      {{this->Dos("BBS/BIG/TOP.ANX"), this->Dos("BBS/BIG/TOP.ASX")}, false},
      {{}, false},
  };
  const auto views = [](const std::vector<std::string>& paths) {
    return std::vector<std::string_view>(paths.begin(), paths.end());
  };
  for (const Case& c : cases) {
    EXPECT_EQ(this->fs().AnyNamed(views(c.paths)), c.any)
        << (c.paths.empty() ? "" : c.paths.back());
  }
  // Many names at once, the one there last of them or not among them.
  std::vector<std::string> many;
  for (int i = 0; i < 20; ++i)
    many.push_back(this->Dos("BBS/BULL/TOP" + std::to_string(i) + ".ASX"));
  EXPECT_FALSE(this->fs().AnyNamed(views(many)));
  many.push_back(this->Dos("BBS/BULL/TOP.ASX"));
  EXPECT_TRUE(this->fs().AnyNamed(views(many)));
  // Made since the last look, in another letter case: seen by the next.
  this->files.WriteFile("Bbs/big/Top.Asx", "");
  EXPECT_TRUE(this->fs().AnyNamed({this->Dos("BBS/BIG/TOP.ANX"), this->Dos("BBS/BIG/TOP.ASX")}));
}

TYPED_TEST(FileSystemContractTest, LookupTellsWhatIsThere) {
  this->files.MakeFolder("Bbs/lord");
  this->files.WriteFile("Bbs/lord/player.dat", "records");
  const struct Case {
    std::string path;
    int result;
    std::string lastName;
  } cases[] = {
      {this->Dos("BBS/LORD/PLAYER.DAT"), 0, "player.dat"},
      {this->Dos("BBS/LORD"), EISDIR, "lord"},
      {this->Dos("BBS/LORD/MISSING.DAT"), ENOENT, "MISSING.DAT"},
  };
  for (const Case& c : cases) {
    std::string host;
    FileAttributes attributes;
    EXPECT_EQ(this->fs().Lookup(c.path, &host, &attributes), c.result) << c.path;
    EXPECT_EQ(host.substr(host.size() - c.lastName.size()), c.lastName) << c.path;
    EXPECT_EQ(this->fs().HostPath(c.path), host) << c.path;
  }
}

TYPED_TEST(FileSystemContractTest, ReadsInPiecesAndKnowsSize) {
  this->files.WriteFile("PLAYER.DAT", std::string("abcdef\0gh", 9));
  int error = -1;
  std::unique_ptr<InputFile> file = this->fs().OpenForReading(this->Dos("player.dat"), &error);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(file->Size(), 9);
  std::string out = "<";
  ASSERT_EQ(file->Read(4, &out), 0);
  EXPECT_EQ(out, "<abcd");
  ASSERT_EQ(file->Read(100, &out), 0);
  EXPECT_EQ(out, std::string("<abcdef\0gh", 10));
  ASSERT_EQ(file->Read(100, &out), 0);  // at the end: nothing more, no error
  EXPECT_EQ(out.size(), 10u);
}

TYPED_TEST(FileSystemContractTest, ReadsLargeFilesWholeAndUpToTheLimit) {
  std::string contents;
  for (int i = 0; contents.size() < 200000; ++i) contents += std::to_string(i) + ",";
  this->files.WriteFile("BIG.ASC", contents);
  int error = -1;
  std::unique_ptr<InputFile> file = this->fs().OpenForReading(this->Dos("BIG.ASC"), &error);
  ASSERT_NE(file, nullptr);
  std::string out;
  ASSERT_EQ(file->Read(70001, &out), 0);
  EXPECT_EQ(out, contents.substr(0, 70001));
  ASSERT_EQ(file->Read(1 << 20, &out), 0);
  EXPECT_EQ(out, contents);
}

// What cannot be read says why, and nothing is there that was not before.
TYPED_TEST(FileSystemContractTest, WhatCannotBeOpenedSaysWhy) {
  this->files.MakeFolder("Bbs/lord");
  const struct Case {
    std::string path;
    int error;
  } cases[] = {
      {this->Dos("BBS/LORD"), EISDIR},
      {this->Dos("BBS/LORD/"), EISDIR},
      {this->Dos("BBS/LORD/MISSING.DAT"), ENOENT},
      {this->Dos("BBS/GONE/PLAYER.DAT"), ENOENT},
  };
  for (const Case& c : cases) {
    int error = 0;
    EXPECT_EQ(this->fs().OpenForReading(c.path, &error), nullptr) << c.path;
    EXPECT_EQ(error, c.error) << c.path;
  }
  EXPECT_EQ(this->files.Names(), std::set<std::string>{"Bbs"});
}

TYPED_TEST(FileSystemContractTest, EveryOperationOnAMissingFileSaysSo) {
  std::string host;
  FileAttributes attributes;
  EXPECT_EQ(this->fs().Lookup(this->Dos("A"), &host, &attributes), ENOENT);
  EXPECT_EQ(this->ReplaceWith(this->Dos("NOFOLDER/TOP.ANX"), "x"), ENOENT);
  EXPECT_EQ(this->fs().Remove(this->Dos("PLAYER.DAX")), ENOENT);
  EXPECT_EQ(this->fs().Rename(this->Dos("A"), this->Dos("B")), ENOENT);
  EXPECT_EQ(this->fs().RemoveLeftover(this->Dos("GONE.$$$")), ENOENT);
  std::vector<std::string> names;
  EXPECT_EQ(this->fs().ListNames(this->Dos("missing"), &names), ENOENT);
  EXPECT_EQ(this->files.Names(), std::set<std::string>{});
}

TYPED_TEST(FileSystemContractTest, ListsTheNamesOfAFolder) {
  this->files.MakeFolder("Game/sub");
  this->files.WriteFile("Game/OUT.3", "");
  this->files.WriteFile("Game/player.dat", "");
  for (const std::string& folder : {this->Dos("GAME/"), this->Dos("game"), this->Slashed("Game")}) {
    std::vector<std::string> names;
    ASSERT_EQ(this->fs().ListNames(folder, &names), 0) << folder;
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"OUT.3", "player.dat", "sub"})) << folder;
  }
}

// A new file is made only where nothing is: under the last name as given, in
// folders found in any letter case.
TYPED_TEST(FileSystemContractTest, NewFilesAreMadeOnlyUnderNamesNotInUse) {
  this->files.MakeFolder("Bbs/lord");
  this->files.MakeFolder("Bbs/TOP.ASX");
  this->files.WriteFile("Bbs/lord/PLAYER.DAT", "records");
  EXPECT_EQ(this->fs().CreateEmpty(this->Dos("BBS/LORD/PLAYER.DA!")), 0);
  EXPECT_EQ(this->files.ReadFile("Bbs/lord/PLAYER.DA!"), "");
  EXPECT_EQ(this->fs().CreateEmpty(this->Dos("BBS/LORD/PLAYER.DA!")), EEXIST);
  const struct Case {
    std::string path;
    int error;
  } cases[] = {
      {this->Dos("BBS/LORD/PLAYER.DAT"), EEXIST},
      {this->Dos("BBS/TOP.ASX"), EEXIST},  // a folder
      {this->Dos("BBS/GONE/NEW.ANS"), ENOENT},
      {this->Dos("BBS/LORD/"), EISDIR},
  };
  for (const Case& c : cases) {
    int error = 0;
    EXPECT_EQ(this->fs().CreateNew(c.path, nullptr, &error), nullptr) << c.path;
    EXPECT_EQ(error, c.error) << c.path;
    EXPECT_EQ(this->fs().CreateEmpty(c.path), c.error) << c.path;
  }
  EXPECT_EQ(this->files.ReadFile("Bbs/lord/PLAYER.DAT"), "records");

  int error = -1;
  std::unique_ptr<OutputFile> file =
      this->fs().CreateNew(this->Dos("BBS/NEW.ANS"), nullptr, &error);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(file->Write("line\r\n"), 0);
  EXPECT_EQ(file->Sync(), 0);
  EXPECT_EQ(file->Close(), 0);
  EXPECT_EQ(this->files.ReadFile("Bbs/NEW.ANS"), "line\r\n");
  EXPECT_EQ(file->Write("more"), EBADF);
  EXPECT_EQ(file->Write(""), EBADF);
  EXPECT_EQ(file->Close(), EBADF);
}

// Until it is closed, readers see the old file; then the new one, whole, under
// the name the old one had on the disk, and no temporary file is left.
TYPED_TEST(FileSystemContractTest, ReplacementTakesTheOldFilesPlaceWholeWhenClosed) {
  this->files.MakeFolder("Bbs");
  this->files.WriteFile("Bbs/TOP.ANS", "old contents that are longer");
  int error = -1;
  std::unique_ptr<OutputFile> file = this->fs().Replace(this->Slashed("bbs/top.ans"), {}, &error);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(error, 0);
  // More than any buffer, in pieces small and large.
  std::string expected;
  for (int i = 0; i < 5000; ++i) {
    const std::string piece = "line " + std::to_string(i) + "\r\n";
    ASSERT_EQ(file->Write(piece), 0);
    expected += piece;
  }
  const std::string big(200000, '\xc4');
  ASSERT_EQ(file->Write(big), 0);
  expected += big;
  EXPECT_EQ(this->files.ReadFile("Bbs/TOP.ANS"), "old contents that are longer");
  ASSERT_EQ(file->Close(), 0);
  EXPECT_EQ(this->files.ReadFile("Bbs/TOP.ANS"), expected);
  EXPECT_EQ(this->files.Names("Bbs"), std::set<std::string>{"TOP.ANS"});
  EXPECT_EQ(file->Close(), EBADF);
}

// A file that was not there is made under its last name as given, and found
// again in any letter case.
TYPED_TEST(FileSystemContractTest, ReplacementOfANewFileKeepsItsNameAsGiven) {
  this->files.MakeFolder("bull");
  ASSERT_EQ(this->ReplaceWith(this->Dos("BULL/New.ANS"), "new"), 0);
  EXPECT_EQ(this->files.Names("bull"), std::set<std::string>{"New.ANS"});
  EXPECT_TRUE(this->fs().CanRead(this->Dos("bull/new.ans")));
}

TYPED_TEST(FileSystemContractTest, ReplacementGivenUpLeavesTheOldFile) {
  this->files.WriteFile("TOP.ANS", "old");
  {
    int error = -1;
    std::unique_ptr<OutputFile> file = this->fs().Replace(this->Dos("TOP.ANS"), {}, &error);
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->Write("new"), 0);
  }
  EXPECT_EQ(this->files.ReadFile("TOP.ANS"), "old");
  EXPECT_EQ(this->files.Names(), std::set<std::string>{"TOP.ANS"});
}

// A replacement writes into its new file's own buffer; a write out of that
// buffer that fails, whether at a line, at a sync or at the close, is kept:
// every later call reports it and the old file stays as it was, alone.
TEST(BufferedReplacementTest, AFailedWriteOutIsKeptAndTheOldFileStays) {
  struct Case {
    int failAt;  // 17 pieces fill the buffer; a sync or the close writes the rest
    bool durable;
    bool failsInLines;
  };
  const std::vector<Case> cases = {
      {1, false, true},   {2, false, true},  {17, false, true},
      {18, false, false}, {18, true, false}, {21, true, false},
  };
  for (const Case& c : cases) {
    BufferedMemoryFiles files;
    files.WriteFile("TOP.ANS", "old");
    files.buffered().failAt = c.failAt;
    int error = -1;
    std::unique_ptr<OutputFile> file =
        files.fs().Replace(files.Dos("TOP.ANS"), ReplaceOptions{.durable = c.durable}, &error);
    ASSERT_NE(file, nullptr);
    int first = 0;
    for (int i = 0; i < 2000; ++i) {
      const int written = file->Write("a line of forty bytes, with its end...\r\n");
      if (first == 0) first = written;
      if (first != 0) {
        EXPECT_EQ(written, ENOSPC) << c.failAt << " line " << i;
      }
    }
    EXPECT_EQ(first, c.failsInLines ? ENOSPC : 0) << c.failAt;
    EXPECT_EQ(file->Write("more"), c.failsInLines ? ENOSPC : 0) << c.failAt;
    if (c.durable) {
      EXPECT_EQ(file->Sync(), ENOSPC) << c.failAt;
    }
    EXPECT_EQ(file->Write(""), c.failsInLines || c.durable ? ENOSPC : 0) << c.failAt;
    EXPECT_EQ(file->Close(), ENOSPC) << c.failAt;
    EXPECT_EQ(file->Write("x"), EBADF) << c.failAt;
    EXPECT_EQ(files.ReadFile("TOP.ANS"), "old") << c.failAt;
    EXPECT_EQ(files.Names(), std::set<std::string>{"TOP.ANS"}) << c.failAt;
  }
}

// A folder is neither readable as a file nor replaced by one.
TYPED_TEST(FileSystemContractTest, AFolderIsNeverReplaced) {
  this->files.MakeFolder("Bull");
  EXPECT_TRUE(this->fs().Exists(this->Dos("BULL")));
  EXPECT_FALSE(this->fs().CanRead(this->Dos("BULL")));
  for (const std::string& path : {this->Dos("BULL"), this->Dos("BULL/"), this->Dos("Bull/.")}) {
    EXPECT_EQ(this->ReplaceWith(path, "x"), EISDIR) << path;
  }
  EXPECT_EQ(this->fs().Remove(this->Dos("BULL")), EISDIR);
  EXPECT_EQ(this->fs().RemoveLeftover(this->Dos("Bull")), EISDIR);
  EXPECT_EQ(this->files.Names(), std::set<std::string>{"Bull"});
}

// Temporary files left by runs that were stopped, under the file's own
// temporary name or a numbered one, go when the file is next replaced.
TYPED_TEST(FileSystemContractTest, LeftoverTemporaryFilesGoWithTheNextReplacement) {
  this->files.WriteFile("TOP.ANS", "old");
  for (const char* name : {"TOP.ANS.$$$", "TOP.ANS.1.$$$", "TOP.ANS.2.$$$", "VELDRANK.$$$"}) {
    this->files.WriteFile(name, "half");
  }
  this->files.WriteFile("START.BAT", "lord\n");
  ASSERT_EQ(this->ReplaceWith(this->Dos("TOP.ANS"), "new"), 0);
  ASSERT_EQ(this->ReplaceWith(this->Dos("START.BAT"), "lord\nveldrank\n",
                              ReplaceOptions{.durable = true, .temporaryName = "VELDRANK.$$$"}),
            0);
  EXPECT_EQ(this->files.Names(), (std::set<std::string>{"START.BAT", "TOP.ANS"}));
  EXPECT_EQ(this->files.ReadFile("TOP.ANS"), "new");
  EXPECT_EQ(this->files.ReadFile("START.BAT"), "lord\nveldrank\n");
}

// Two runs at once (one broke the other's lock after its wait): each writes its
// own temporary file, neither removes the other's or moves it into place.
TYPED_TEST(FileSystemContractTest, AFileBeingWrittenIsNeverTakenForALeftover) {
  this->files.WriteFile("TOP.ANS", "old");
  const std::unique_ptr<FileSystem> other = this->files.Another();
  int error = -1;
  std::unique_ptr<OutputFile> first = other->Replace(this->Dos("TOP.ANS"), {}, &error);
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(first->Write("first"), 0);
  ASSERT_EQ(first->Sync(), 0);

  std::unique_ptr<OutputFile> second = this->fs().Replace(this->Dos("TOP.ANS"), {}, &error);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(this->files.Names(), (std::set<std::string>{"TOP.ANS", "TOP.ANS.$$$", "TOP.ANS.1.$$$"}))
      << "a numbered name beside it";
  ASSERT_EQ(second->Write("second"), 0);
  ASSERT_EQ(second->Close(), 0);
  second.reset();
  EXPECT_EQ(this->files.ReadFile("TOP.ANS"), "second");
  EXPECT_EQ(this->files.ReadFile("TOP.ANS.$$$"), "first") << "the other run's file untouched";

  ASSERT_EQ(first->Write(", whole"), 0);
  ASSERT_EQ(first->Close(), 0);
  first.reset();
  EXPECT_EQ(this->files.ReadFile("TOP.ANS"), "first, whole");
  EXPECT_EQ(this->files.Names(), std::set<std::string>{"TOP.ANS"});
}

// A replacement's temporary file stays claimed up to the moment it is moved
// into place: another run that looks for leftovers just before the rename
// leaves it, so that it never puts this run's unfinished file in place.
TYPED_TEST(FileSystemContractTest, ATemporaryFileIsClaimedUpToItsRename) {
  class LookingBeforeRename : public FileSystemWrapper {
   public:
    LookingBeforeRename(FileSystem& target, FileSystem& other)
        : FileSystemWrapper(target), other_(other) {}
    int Rename(std::string_view from, std::string_view to) override {
      found.push_back(other_.RemoveLeftover(from));
      return FileSystemWrapper::Rename(from, to);
    }
    std::vector<int> found;

   private:
    FileSystem& other_;
  };
  this->files.WriteFile("TOP.ANS", "old");
  const std::unique_ptr<FileSystem> other = this->files.Another();
  LookingBeforeRename fs(this->fs(), *other);
  int error = -1;
  std::unique_ptr<OutputFile> file = fs.Replace(this->Dos("TOP.ANS"), {}, &error);
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(file->Write("new"), 0);
  EXPECT_EQ(file->Close(), 0);
  EXPECT_EQ(fs.found, std::vector<int>{EBUSY});
  EXPECT_EQ(this->files.ReadFile("TOP.ANS"), "new");
}

// A file made by CreateNew is claimed while its object lives, in this program
// and in every other, and RemoveLeftover leaves it; a leftover goes, and a
// lock file, which is never claimed.
TYPED_TEST(FileSystemContractTest, RemoveLeftoverLeavesAClaimedFile) {
  this->files.WriteFile("left.$$$", "half");
  this->files.MakeFolder("folder.$$$");
  const std::unique_ptr<FileSystem> other = this->files.Another();
  int error = -1;
  std::unique_ptr<OutputFile> file = other->CreateNew(this->Dos("made.$$$"), nullptr, &error);
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(this->fs().CreateEmpty(this->Dos("lock.ANX")), 0);
  const struct Case {
    const char* name;
    int result;
  } cases[] = {{"left.$$$", 0},     {"folder.$$$", EISDIR}, {"missing.$$$", ENOENT},
               {"made.$$$", EBUSY}, {"lock.ANX", 0},        {"left.$$$", ENOENT}};
  for (const Case& c : cases) {
    EXPECT_EQ(this->fs().RemoveLeftover(this->Dos(c.name)), c.result) << c.name;
  }
  ASSERT_EQ(file->Close(), 0);
  file.reset();
  EXPECT_EQ(this->fs().RemoveLeftover(this->Dos("made.$$$")), 0) << "let go of";
  EXPECT_EQ(this->files.Names(), std::set<std::string>{"folder.$$$"});
}

// Remove and Rename find their files in any letter case; Rename replaces what
// has the new name.
TYPED_TEST(FileSystemContractTest, RemoveAndRenameFindNamesCaseBlind) {
  this->files.MakeFolder("Bbs/lord");
  this->files.WriteFile("Bbs/lord/start.bat", "@echo off\r\n");
  ASSERT_EQ(this->fs().Rename(this->Dos("BBS/LORD/START.BAT"), this->Dos("BBS/LORD/VELDRANK.$$$")),
            0);
  EXPECT_EQ(this->files.Names("Bbs/lord"), std::set<std::string>{"VELDRANK.$$$"});
  EXPECT_EQ(this->files.ReadFile("Bbs/lord/VELDRANK.$$$"), "@echo off\r\n");

  this->files.WriteFile("Bbs/lord/START.BAT", "old\r\n");
  ASSERT_EQ(this->fs().Rename(this->Dos("bbs/lord/veldrank.$$$"), this->Dos("BBS/LORD/START.BAT")),
            0)
      << "replaces the batch file";
  EXPECT_EQ(this->files.Names("Bbs/lord"), std::set<std::string>{"START.BAT"});
  EXPECT_EQ(this->files.ReadFile("Bbs/lord/START.BAT"), "@echo off\r\n");

  EXPECT_EQ(this->fs().Remove(this->Dos("bbs/LORD/start.bat")), 0);
  EXPECT_EQ(this->fs().Remove(this->Dos("bbs/LORD/start.bat")), ENOENT);
  EXPECT_EQ(this->files.Names("Bbs/lord"), std::set<std::string>{});
}

}  // namespace
}  // namespace veldrank
