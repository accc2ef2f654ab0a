#include "gamedata/spouse.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/file_system.h"
#include "testing/fake_clock.h"
#include "testing/logging_file_system.h"
#include "testing/temp_dir.h"

namespace veldrank {
namespace {

TEST(ParseSpouseNumberTest, FirstItemMustBeAWholeSixteenBitNumber) {
  struct Case {
    std::string contents;
    int number;
  } cases[] = {
      {" 12\r\n", 12},
      {"12", 12},
      {"-1", -1},
      {"+7", 7},
      {"-0", 0},
      {"\t5", 5},
      {"\r\n\r\n  3 4\r\n", 3},
      {"3\tjunk", 3},
      {"8\n", 8},
      {"-32768", -32768},
      {"32767", 32767},
      {"000000000000042", 42},
      {"9\x1a"
       "9",
       9},
      {"\x1a"
       "5",
       -1},
      {"32768", -1},
      {"-32769", -1},
      {"99999", -1},
      {"99999999999999999999", -1},
      {"abc", -1},
      {"", -1},
      {"   \r\n", -1},
      {"12abc", -1},
      {"1.5", -1},
      {"-", -1},
      {"+", -1},
      {"- 5", -1},
      {"--5", -1},
      {"\f5", -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseSpouseNumber(c.contents), c.number) << "contents \"" << c.contents << "\"";
  }
}

class ReadSpouseNumberTest : public ::testing::Test {
 protected:
  TempDir dir_;
  std::unique_ptr<FileSystem> fs_ = MakeHostFileSystem();
  FakeClock clock_;
  std::string path_ = dir_ / "MARRAGE.DAT";
};

TEST_F(ReadSpouseNumberTest, MissingFileGivesMinusOneWithoutALock) {
  EXPECT_EQ(ReadSpouseNumber(*fs_, clock_, path_), -1);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "MARRAGE.DAX"));
}

TEST_F(ReadSpouseNumberTest, ReadsTheNumberUnderTheLock) {
  testing::LoggingFileSystem logged(*fs_);
  int error = 0;
  std::unique_ptr<OutputFile> file = fs_->Replace(path_, {}, &error);
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(file->Write("\r\n  17\r\nViolet\r\n" + std::string(10000, ' ')), 0);
  ASSERT_EQ(file->Close(), 0);
  EXPECT_EQ(ReadSpouseNumber(logged, clock_, path_), 17);
  EXPECT_THAT(logged.log, ::testing::ElementsAre("create MARRAGE.DAX", "open MARRAGE.DAT",
                                                 "remove MARRAGE.DAX", "close MARRAGE.DAT"));
}

}  // namespace
}  // namespace veldrank
