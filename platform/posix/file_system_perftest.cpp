// Cost of the case-blind name lookup: the lock wait tests a lock file that is
// usually absent, which scans the whole directory at every test.
#include <fstream>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "platform/file_system.h"
#include "testing/temp_dir.h"

namespace veldrank {
namespace {

void BM_CanReadAbsentFile(benchmark::State& state) {
  TempDir dir;
  for (int i = 0; i < state.range(0); ++i) std::ofstream(dir / ("out." + std::to_string(i)));
  std::unique_ptr<FileSystem> fs = MakeHostFileSystem();
  const std::string lock = dir / "PLAYER.DAX";
  for (auto _ : state) benchmark::DoNotOptimize(fs->CanRead(lock));
}
BENCHMARK(BM_CanReadAbsentFile)->Arg(10)->Arg(1000);

void BM_CanReadOtherCase(benchmark::State& state) {
  TempDir dir;
  for (int i = 0; i < state.range(0); ++i) std::ofstream(dir / ("out." + std::to_string(i)));
  std::ofstream(dir / "player.dat").close();
  std::unique_ptr<FileSystem> fs = MakeHostFileSystem();
  const std::string path = dir / "PLAYER.DAT";
  for (auto _ : state) benchmark::DoNotOptimize(fs->CanRead(path));
}
BENCHMARK(BM_CanReadOtherCase)->Arg(10)->Arg(1000);

}  // namespace
}  // namespace veldrank
