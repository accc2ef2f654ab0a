// Costs of the game data steps of a batch run: reading a full PLAYER.DAT, ordering
// and naming the players, reordering for a ranking.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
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
    benchmark::DoNotOptimize(table.records.data());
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
    benchmark::DoNotOptimize(table.displayNames.data());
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
    benchmark::DoNotOptimize(table.records.data());
  }
}
BENCHMARK(BM_OrderByKey);

}  // namespace
}  // namespace veldrank
