#include <benchmark/benchmark.h>

#include <string>

#include "render/colour.h"

namespace veldrank {
namespace {

// A full-width bulletin row: rank, display name, grouped numbers and status words
// in several colours, with a tilde sequence and a dropped pair mixed in.
std::string BulletinRow() {
  std::string row;
  while (row.size() < Text255::kMaxLength) {
    row += "`%  12`2 `$`9\xEB `#Lady Violetta~Z`x the Bold `0     1,234,567 `!  12 `@Dead`8 ";
  }
  row.resize(Text255::kMaxLength);
  return row;
}

void BM_RenderAnsi(benchmark::State& state) {
  const std::string row = BulletinRow();
  for (auto _ : state) benchmark::DoNotOptimize(RenderAnsi(row));
}
BENCHMARK(BM_RenderAnsi);

void BM_RenderPlain(benchmark::State& state) {
  const std::string row = BulletinRow();
  for (auto _ : state) benchmark::DoNotOptimize(RenderPlain(row));
}
BENCHMARK(BM_RenderPlain);

// Both files' lines of a row as a bulletin writes them: into one buffer kept
// from line to line.
void BM_AppendAnsiAndPlain(benchmark::State& state) {
  const std::string row = BulletinRow();
  std::string line;
  for (auto _ : state) {
    line.clear();
    AppendAnsi(row, &line);
    benchmark::DoNotOptimize(line);
    line.clear();
    AppendPlain(row, &line);
    benchmark::DoNotOptimize(line);
  }
}
BENCHMARK(BM_AppendAnsiAndPlain);

}  // namespace
}  // namespace veldrank
