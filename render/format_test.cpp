#include "render/format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/file_system.h"
#include "platform/temp_dir.h"

namespace veldrank {
namespace {

TEST(RepeatCharTest, GivesCountCopiesBetweenNoneAnd255) {
  struct Case {
    int count;
    std::size_t length;
  };
  const Case cases[] = {{-3, 0},     {0, 0},       {1, 1},
                        {254, 254},  {255, 255},   {300, 255},
                        {-32768, 0}, {32767, 255}, {std::numeric_limits<int>::min(), 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(Spaces(c.count).str(), std::string(c.length, ' ')) << c.count;
  }
  EXPECT_EQ(RepeatChar(3, '\b').str(), "\b\b\b");
  EXPECT_EQ(RepeatChar(2, '\xC4').str(), "\xC4\xC4");
}

TEST(PadToWidthTest, GivesExactlyWidthCharacters) {
  struct Case {
    std::string text;
    std::uint8_t width;
    char fill;
    std::string expected;
  };
  const Case cases[] = {
      {"Dead", 8, ' ', "Dead    "},
      {"ABCDEFGHIJKLMNOPQRSTU", 15, ' ', "ABCDEFGHIJKLMNO"},
      {"anything", 0, ' ', ""},
      {"", 3, '.', "..."},
      {"exact", 5, '.', "exact"},
      {std::string(300, 'x'), 255, ' ', std::string(255, 'x')},
      {"ab", 255, '-', "ab" + std::string(253, '-')},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PadToWidth(c.text, c.width, c.fill).str(), c.expected) << c.text << "/" << +c.width;
  }
}

TEST(NumberTextTest, GivesPlainAndGroupedDecimals) {
  struct Case {
    std::int32_t number;
    std::string plain;
    std::string grouped;
  };
  const Case cases[] = {
      {0, "0", "0"},
      {12, "12", "12"},
      {999, "999", "999"},
      {1000, "1000", "1,000"},
      {-123, "-123", "-123"},
      {-1234, "-1234", "-1,234"},
      {-123456, "-123456", "-123,456"},
      {-999999, "-999999", "-999,999"},
      {1000000, "1000000", "1,000,000"},
      {1234567, "1234567", "1,234,567"},
      {std::numeric_limits<std::int32_t>::max(), "2147483647", "2,147,483,647"},
      {std::numeric_limits<std::int32_t>::min(), "-2147483648", "-2,147,483,648"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NumberText(c.number).str(), c.plain);
    EXPECT_EQ(GroupedNumber(c.number).str(), c.grouped);
  }
}

TEST(UpperCaseTest, ChangesOnlyAToZ) {
  // The neighbours of a-z ("`" and "{") and 8-bit letters stay as they are.
  EXPECT_EQ(UpperCase("setup `az{ 09 \x84\xE4 SeTuP").str(), "SETUP `AZ{ 09 \x84\xE4 SETUP");
  EXPECT_EQ(UpperCase(std::string(300, 'q')).str(), std::string(255, 'Q'));
}

TEST(SemicolonTest, SplitsAtTheFirstSemicolon) {
  struct Case {
    std::string text;
    std::string before;
    std::string after;
  };
  const Case cases[] = {
      {"TOPGOLD.RHP;C:\\BBS\\BULL\\GOLD", "TOPGOLD.RHP", "C:\\BBS\\BULL\\GOLD"},
      {"a;b;c", "a", "b;c"},
      {"abc", "", "abc"},
      {";", "", ""},
      {"x;", "x", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BeforeSemicolon(c.text).str(), c.before) << c.text;
    EXPECT_EQ(AfterSemicolon(c.text).str(), c.after) << c.text;
  }
}

TEST(WithBackslashTest, AppendsASeparatorWhereNoneEnds) {
  struct Case {
    std::string path;
    std::string expected;
  };
  const Case cases[] = {
      {"C:\\LORD", "C:\\LORD\\"},
      {"C:\\LORD\\", "C:\\LORD\\"},
      {"D:/GAMES/", "D:/GAMES/"},
      {"C:", "C:"},
      {"", ""},
      {"lord", "lord\\"},
  };
  for (const Case& c : cases) EXPECT_EQ(WithBackslash(c.path).str(), c.expected) << c.path;
}

// A file system whose answers and failures the test sets, recording what is done to it.
class ScriptedFileSystem : public FileSystem {
 public:
  class File : public OutputFile {
   public:
    explicit File(ScriptedFileSystem& owner) : owner_(owner) {}
    int Write(std::string_view) override { return 0; }
    int Close() override {
      owner_.calls.push_back("close");
      return owner_.closeError;
    }

   private:
    ScriptedFileSystem& owner_;
  };

  std::string HostPath(std::string_view path) override { return "/host/" + std::string(path); }
  bool Exists(std::string_view) override { return exists; }
  bool IsDirectory(std::string_view) override { return isDirectory; }
  bool CanRead(std::string_view) override { return exists && !isDirectory; }
  std::unique_ptr<InputFile> OpenForReading(std::string_view, int* error) override {
    *error = 2;
    return nullptr;
  }
  std::unique_ptr<OutputFile> Create(std::string_view path, int* error) override {
    calls.push_back("create " + std::string(path));
    if (createError != 0) {
      *error = createError;
      return nullptr;
    }
    return std::make_unique<File>(*this);
  }
  std::unique_ptr<OutputFile> OpenForAppend(std::string_view path, int* error) override {
    return Create(path, error);
  }
  int Remove(std::string_view path) override {
    calls.push_back("remove " + std::string(path));
    return removeError;
  }
  int Rename(std::string_view, std::string_view) override { return 1; }
  int GetMode(std::string_view, unsigned*) override { return 1; }
  int SetMode(std::string_view, unsigned) override { return 1; }

  bool exists = false;
  bool isDirectory = false;
  int createError = 0;
  int closeError = 0;
  int removeError = 0;
  std::vector<std::string> calls;
};

TEST(CanCreateFileTest, CreatesClosesAndRemovesATestFile) {
  ScriptedFileSystem fs;
  EXPECT_TRUE(CanCreateFile(fs, "C:\\BULL\\TOP.ANS"));
  EXPECT_EQ(fs.calls, (std::vector<std::string>{"create C:\\BULL\\TOP.ANS", "close",
                                                "remove C:\\BULL\\TOP.ANS"}));
}

TEST(CanCreateFileTest, FailedCreationIsFalseAndRemovesNothing) {
  ScriptedFileSystem fs;
  fs.createError = 2;
  EXPECT_FALSE(CanCreateFile(fs, "X"));
  EXPECT_EQ(fs.calls, std::vector<std::string>{"create X"});
}

TEST(CanCreateFileTest, ExistingNamesAreNotTouched) {
  ScriptedFileSystem fs;
  fs.exists = true;
  EXPECT_TRUE(CanCreateFile(fs, "FILE"));
  fs.isDirectory = true;
  EXPECT_FALSE(CanCreateFile(fs, "DIR"));
  EXPECT_TRUE(fs.calls.empty());
}

TEST(CanCreateFileTest, CloseFailureStopsTheRunAfterRemovingTheFile) {
  ScriptedFileSystem fs;
  fs.closeError = 28;
  try {
    CanCreateFile(fs, "TOP.ANS");
    FAIL() << "no RuntimeError";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.code(), 28);
    EXPECT_EQ(e.line().rfind("Runtime error 28 closing /host/TOP.ANS: ", 0), 0u) << e.line();
  }
  EXPECT_EQ(fs.calls.back(), "remove TOP.ANS");
}

TEST(CanCreateFileTest, RemoveFailureStopsTheRun) {
  ScriptedFileSystem fs;
  fs.removeError = 13;
  try {
    CanCreateFile(fs, "TOP.ANS");
    FAIL() << "no RuntimeError";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.code(), 13);
    EXPECT_EQ(e.line().rfind("Runtime error 13 deleting /host/TOP.ANS: ", 0), 0u) << e.line();
  }
}

class CanCreateFileOnDiskTest : public testing::Test {
 protected:
  bool DirectoryIsEmpty() const { return std::filesystem::is_empty(dir_.path()); }

  TempDir dir_;
  std::unique_ptr<FileSystem> fs_ = MakePosixFileSystem();
};

TEST_F(CanCreateFileOnDiskTest, NewNameIsTrueAndLeavesNothing) {
  EXPECT_TRUE(CanCreateFile(*fs_, dir_ / "TOP.ANS"));
  EXPECT_TRUE(DirectoryIsEmpty());
}

TEST_F(CanCreateFileOnDiskTest, NameInAMissingDirectoryIsFalseAndLeavesNothing) {
  EXPECT_FALSE(CanCreateFile(*fs_, dir_ / "NOSUCH/TOP.ANS"));
  EXPECT_TRUE(DirectoryIsEmpty());
}

TEST_F(CanCreateFileOnDiskTest, ExistingFileIsTrueAndUnchanged) {
  const std::string path = dir_ / "TOP.ANS";
  std::ofstream(path, std::ios::binary) << "keep\r\n";
  EXPECT_TRUE(CanCreateFile(*fs_, path));
  std::ifstream in(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep\r\n");
}

TEST_F(CanCreateFileOnDiskTest, DirectoryNameIsFalse) {
  std::filesystem::create_directory(dir_ / "BULL");
  EXPECT_FALSE(CanCreateFile(*fs_, dir_ / "BULL"));
  EXPECT_TRUE(std::filesystem::is_directory(dir_ / "BULL"));
}

}  // namespace
}  // namespace veldrank
