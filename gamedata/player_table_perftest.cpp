// Costs of the game data steps of a batch run: reading a full PLAYER.DAT, ordering
// and naming the players, reordering for a ranking.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <span>
#include <stdexcept>
#include <string>

#include "gamedata/lock.h"
#include "gamedata/player_table.h"
#include "gamedata/test_record.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "testing/temp_dir.h"

namespace veldrank {
namespace {

void WriteFile(FileSystem& fs, const std::string& path, const std::string& contents) {
  int error = 0;
  std::unique_ptr<OutputFile> file = fs.Replace(path, {}, &error);
  if (file == nullptr || file->Write(contents) != 0 || file->Close() != 0) {
    throw std::runtime_error("cannot write " + path);
  }
}

/// A full table's worth of players, with repeated experience values and a few deleted.
std::string FullPlayerFile() {
  std::string bytes;
  for (int n = 0; n < kPlayerTableSize; ++n) {
    testing::TestRecord record;
    record.Name(n % 17 == 0 ? "X" : "Player " + std::to_string(n))
        .Experience((n * 7919) % 1000)
        .Gold(n * 1000)
        .Sex(n % 2 == 0 ? 0 : 5)
        .PlayerClass(static_cast<std::uint8_t>(n % 4));
    bytes += record.bytes();
  }
  return bytes;
}

void BM_ReadPlayerFile(benchmark::State& state) {
  TempDir dir;
  std::unique_ptr<FileSystem> fs = MakeHostFileSystem();
  std::unique_ptr<Clock> clock = MakeSystemClock();
  const std::string path = dir / "PLAYER.DAT";
  WriteFile(*fs, path, FullPlayerFile());
  PlayerTable table;
  for (auto _ : state) {
    ReadPlayerFile(*fs, *clock, path, &table);
    benchmark::DoNotOptimize(table);
  }
}
BENCHMARK(BM_ReadPlayerFile);

// A full PLAYER.DAT as read from disk, in file order.
PlayerTable ReadFullTable() {
  TempDir dir;
  std::unique_ptr<FileSystem> fs = MakeHostFileSystem();
  std::unique_ptr<Clock> clock = MakeSystemClock();
  const std::string path = dir / "PLAYER.DAT";
  WriteFile(*fs, path, FullPlayerFile());
  PlayerTable table;
  ReadPlayerFile(*fs, *clock, path, &table);
  return table;
}

void BM_OrderAndName(benchmark::State& state) {
  const PlayerTable read = ReadFullTable();
  for (auto _ : state) {
    PlayerTable table = read;
    OrderPlayerTable(table);
    BuildDisplayNames(table);
    benchmark::DoNotOptimize(table);
  }
}
BENCHMARK(BM_OrderAndName);

void BM_OrderByKey(benchmark::State& state) {
  PlayerTable table = ReadFullTable();
  OrderPlayerTable(table);
  BuildDisplayNames(table);
  bool byGold = false;
  for (auto _ : state) {
    // Alternate keys so that every pass really moves records.
    byGold = !byGold;
    if (byGold) {
      OrderByKey(table, [](const PlayerRecord& r) { return r.gold(); });
    } else {
      OrderByKey(table, [](const PlayerRecord& r) { return r.experience(); });
    }
    benchmark::DoNotOptimize(table);
  }
}
BENCHMARK(BM_OrderByKey);

// The sort alone, on a full table's keys whose spread takes the given number
// of bits, with ties among them (as levels, skills and amounts give).
void BM_SortedOrder(benchmark::State& state) {
  const auto bits = static_cast<unsigned>(state.range(0));
  std::mt19937_64 random(bits);
  std::array<std::int64_t, kPlayerTableSize> keys{};
  for (std::int64_t& key : keys) {
    key = static_cast<std::int64_t>(random() >> (64 - bits)) - 5;
  }
  std::array<std::uint32_t, kPlayerTableSize> order{};
  for (auto _ : state) {
    SortedOrder(keys, order);
    benchmark::DoNotOptimize(order);
  }
}
BENCHMARK(BM_SortedOrder)->Arg(3)->Arg(8)->Arg(9)->Arg(12)->Arg(16)->Arg(31)->Arg(33);

}  // namespace
}  // namespace veldrank
