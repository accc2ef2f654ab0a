// What a sysop relies on whatever the game holds: a run over every bulletin
// leaves the game's folder as it was and no lock file anywhere, and a lock that
// another program holds ends the wait as soon as that program lets it go.
#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/harness.h"

namespace veldrank::e2e {
namespace {

TEST(HardeningTest, RunOverEveryBulletinLeavesTheGameAsItWasAndNoLockFile) {
  Sandbox box;
  AddDemoGameAndScripts(box);
  box.WriteConfig(EverySlot(box));
  const Snapshot before = box.TakeSnapshot();

  const RunResult result = box.Run();
  EXPECT_EQ(result.exitCode, 0) << result.out;
  EXPECT_EQ(result.err, "");

  // What changed is exactly the bulletins: three files for each of the fourteen.
  const Snapshot after = box.TakeSnapshot();
  std::set<std::string> added;
  for (const auto& [path, bytes] : after) {
    const auto old = before.find(path);
    if (old == before.end()) {
      added.insert(path);
    } else {
      EXPECT_EQ(bytes, old->second) << path << " changed";
    }
  }
  for (const auto& [path, bytes] : before) EXPECT_EQ(after.count(path), 1u) << path << " gone";
  std::set<std::string> expected;
  for (const char* base :
       {"TOP", "ROMANTIC", "KNIGHTS", "MYSTICS", "THIEVES", "SLAYERS", "MARRIAGE", "SUPER", "MONEY",
        "WHERE", "IGMS", "TOUGHEST", "ARMOURY", "REALM"}) {
    for (const char* extension : {".ANS", ".ASC", ".htm"}) {
      expected.insert(std::string("bulletins/") + base + extension);
    }
  }
  EXPECT_EQ(added, expected);
}

TEST(HardeningTest, LockReleasedByItsOwnerAfterOneSecondEndsTheWaitThen) {
  Sandbox box;
  box.BuildGame("[player]\nname = Ann\n");
  box.WriteConfig(DefaultSlots(box.game()));
  const std::string lock = box.game() + "/PLAYER.DAX";
  Sandbox::WriteFile(lock, "");

  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  std::thread owner([&lock] {
    std::this_thread::sleep_for(std::chrono::seconds(1));
    std::filesystem::remove(lock);
  });
  const RunResult result = box.Run();
  const Clock::duration took = Clock::now() - start;
  owner.join();

  EXPECT_EQ(result.exitCode, 0) << result.out;
  // About one second: well before the forced removal after about three.
  EXPECT_GE(took, std::chrono::milliseconds(950));
  EXPECT_LT(took, std::chrono::milliseconds(2500));
  EXPECT_FALSE(std::filesystem::exists(lock));
}

}  // namespace
}  // namespace veldrank::e2e
