#include "platform/posix/folder_index.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/temp_dir.h"

namespace veldrank {
namespace {

std::vector<std::string> Sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

// A name given in any letter case finds its entry: the name itself when it is
// there, else of several the first in byte order; a name that differs in
// anything but letter case finds nothing.
TEST(NameSetTest, FindsTheExactNameFirstThenTheFirstInByteOrder) {
  NameSet names;
  for (const char* name : {"top.ans", "TOP.ANS", "Top.Ans", "PLAYER.DAT", "out.1"}) {
    names.InsertListed(name);
  }
  const struct Case {
    const char* given;
    std::optional<std::string> found;
  } cases[] = {
      {"top.ans", "top.ans"},       {"Top.Ans", "Top.Ans"},
      {"tOP.aNS", "TOP.ANS"},  // "TOP.ANS" < "Top.Ans" < "top.ans"
      {"player.dat", "PLAYER.DAT"}, {"OUT.1", "out.1"},
      {"OUT.2", std::nullopt},      {"top.an", std::nullopt},
      {"top.ans ", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(names.Find(c.given), c.found) << c.given;
  EXPECT_EQ(NameSet().Find("anything"), std::nullopt);
}

// Insert adds a name made in the folder once; Erase takes out only the name in
// its own letter case, and the others of its case-blind group stay found.
TEST(NameSetTest, InsertAndEraseFollowTheFolder) {
  NameSet names;
  names.InsertListed("TOP.ANX");
  names.Insert("TOP.ANX");
  names.Insert("top.anx");
  EXPECT_EQ(Sorted(names.All()), (std::vector<std::string>{"TOP.ANX", "top.anx"}));
  names.Erase("TOP.ANX");
  EXPECT_EQ(names.Find("TOP.ANX"), "top.anx");
  names.Erase("Top.Anx");  // not there in that case: nothing happens
  EXPECT_EQ(names.Find("TOP.ANX"), "top.anx");
  names.Erase("top.anx");
  EXPECT_EQ(names.Find("TOP.ANX"), std::nullopt);
  EXPECT_TRUE(names.All().empty());
  names.Insert("TOP.ANX");
  EXPECT_EQ(names.Find("top.anx"), "TOP.ANX");
}

// A folder of ten thousand names, most removed and made again: the table
// grows and is rebuilt without the removed ones, and every name stays found.
TEST(NameSetTest, EveryNameStaysFoundAsTheTableGrowsAndIsRebuilt) {
  NameSet names;
  constexpr int kNames = 10000;
  for (int i = 0; i < kNames; ++i) names.InsertListed("file" + std::to_string(i));
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < kNames; i += 2) names.Erase("file" + std::to_string(i));
    for (int i = 0; i < kNames; i += 2) names.Insert("FILE" + std::to_string(i));
  }
  EXPECT_EQ(names.All().size(), static_cast<std::size_t>(kNames));
  for (int i = 0; i < kNames; ++i) {
    const std::string expected = (i % 2 == 0 ? "FILE" : "file") + std::to_string(i);
    ASSERT_EQ(names.Find("File" + std::to_string(i)), expected) << i;
  }
}

void MakeFile(const std::string& path) { close(open(path.c_str(), O_CREAT | O_WRONLY, 0644)); }

class FolderIndexesTest : public ::testing::Test {
 protected:
  FolderIndexesTest() { std::filesystem::create_directory(folder); }

  struct stat Stat() {
    struct stat info {};
    EXPECT_EQ(stat(folder.c_str(), &info), 0);
    return info;
  }

  TempDir dir;
  std::string folder = dir / "Bull";
  HostCalls calls;
  FolderIndexes indexes{calls};
};

// Nothing is known of a folder before it is watched; once it is, its names are
// those of the folder at every answer, whatever was made, removed or renamed
// in it meanwhile, in any letter case.
TEST_F(FolderIndexesTest, AWatchedFolderIsKnownAsItIsNow) {
  MakeFile(folder + "/PLAYER.DAT");
  EXPECT_EQ(indexes.Known(folder), nullptr);
  const NameSet* names = indexes.Watch(folder, Stat());
  ASSERT_NE(names, nullptr);
  EXPECT_EQ(names->All(), std::vector<std::string>{"PLAYER.DAT"});

  const struct Step {
    const char* what;
    void (*change)(const std::string& folder);
    std::vector<std::string> names;
  } steps[] = {
      {"made", [](const std::string& f) { MakeFile(f + "/top.anx"); }, {"PLAYER.DAT", "top.anx"}},
      {"removed", [](const std::string& f) { unlink((f + "/top.anx").c_str()); }, {"PLAYER.DAT"}},
      {"renamed within",
       [](const std::string& f) {
         rename((f + "/PLAYER.DAT").c_str(), (f + "/player.dat").c_str());
       },
       {"player.dat"}},
      {"renamed in",
       [](const std::string& f) {
         MakeFile(f + "/../elsewhere");
         rename((f + "/../elsewhere").c_str(), (f + "/Top.Anx").c_str());
       },
       {"Top.Anx", "player.dat"}},
      {"renamed away",
       [](const std::string& f) { rename((f + "/Top.Anx").c_str(), (f + "/../away").c_str()); },
       {"player.dat"}},
  };
  for (const Step& step : steps) {
    step.change(folder);
    const NameSet* known = indexes.Known(folder);
    ASSERT_NE(known, nullptr) << step.what;
    EXPECT_EQ(Sorted(known->All()), step.names) << step.what;
  }
}

// A folder replaced by another under its name is not the folder watched: its
// names are not known until it is watched and listed anew.
TEST_F(FolderIndexesTest, AReplacedFolderIsListedAnew) {
  ASSERT_NE(indexes.Watch(folder, Stat()), nullptr);
  std::filesystem::rename(folder, folder + ".old");
  std::filesystem::create_directory(folder);
  MakeFile(folder + "/TOP.ANX");
  EXPECT_EQ(indexes.Known(folder), nullptr);
  const NameSet* names = indexes.Watch(folder, Stat());
  ASSERT_NE(names, nullptr);
  EXPECT_EQ(names->All(), std::vector<std::string>{"TOP.ANX"});
}

// More changes than the kernel queues notices for: the listing, which may miss
// some, is dropped, and the folder is listed anew when next watched.
TEST_F(FolderIndexesTest, LostNoticesDropTheListing) {
  int queued = 0;
  std::ifstream("/proc/sys/fs/inotify/max_queued_events") >> queued;
  if (queued <= 0 || queued > 100000) GTEST_SKIP() << "the kernel's queue length is not known";
  ASSERT_NE(indexes.Watch(folder, Stat()), nullptr);
  for (int i = 0; i <= queued / 2; ++i) {
    const std::string other = folder + "/other" + std::to_string(i);
    MakeFile(other);
    unlink(other.c_str());
  }
  MakeFile(folder + "/TOP.ANX");
  EXPECT_EQ(indexes.Known(folder), nullptr);
  const NameSet* names = indexes.Watch(folder, Stat());
  ASSERT_NE(names, nullptr);
  EXPECT_EQ(names->All(), std::vector<std::string>{"TOP.ANX"});
}

}  // namespace
}  // namespace veldrank
