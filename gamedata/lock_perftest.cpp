// Costs of waiting for a lock: what a wait costs the machine while another
// program holds the lock, and how soon after the lock goes the run goes on.
#include <benchmark/benchmark.h>

#include <time.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "gamedata/lock.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "testing/temp_dir.h"
#include "testing/unwatched_file_system.h"

namespace veldrank {
namespace {

using std::chrono::steady_clock;

void MakeLockFile(const std::string& path) { std::ofstream(LockFileName(path)) << ""; }

// The processor time this thread has used.
std::chrono::nanoseconds ThreadCpuTime() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// The longest wait: a lock left behind by a program that stopped. Real time is the
// 55 ticks; CPU time is what the waiting costs the machine.
void BM_StaleLockWait(benchmark::State& state) {
  TempDir dir;
  std::unique_ptr<FileSystem> fs = MakeHostFileSystem();
  std::unique_ptr<Clock> clock = MakeSystemClock();
  const std::string path = dir / "PLAYER.DAT";
  for (auto _ : state) {
    state.PauseTiming();
    MakeLockFile(path);
    state.ResumeTiming();
    AcquireLock(*fs, *clock, path);
    ReleaseLock(*fs, path);
  }
}
BENCHMARK(BM_StaleLockWait)->Iterations(1)->Unit(benchmark::kMillisecond);

// Another program holds the lock for one second, then removes it. Counters:
// `late_ms`, from the lock's removal to this run holding it; `cpu_percent`,
// the waiting thread's processor time as a share of one core over the wait.
// Argument 0: the folder watched, as on a local disk; 1: polled, as where
// the system cannot tell of changes.
void BM_LockHeldForOneSecond(benchmark::State& state) {
  TempDir dir;
  std::unique_ptr<FileSystem> host = MakeHostFileSystem();
  UnwatchedFileSystem unwatched(*host);
  FileSystem& fs = state.range(0) == 0 ? *host : unwatched;
  std::unique_ptr<Clock> clock = MakeSystemClock();
  const std::string path = dir / "PLAYER.DAT";
  std::chrono::nanoseconds late{0}, cpu{0}, waited{0};
  for (auto _ : state) {
    MakeLockFile(path);
    std::atomic<steady_clock::rep> removedAt{0};
    std::thread owner([&] {
      std::this_thread::sleep_for(std::chrono::seconds(1));
      std::filesystem::remove(LockFileName(path));
      removedAt = steady_clock::now().time_since_epoch().count();
    });
    const auto start = steady_clock::now();
    const std::chrono::nanoseconds cpuBefore = ThreadCpuTime();
    AcquireLock(fs, *clock, path);
    const auto acquired = steady_clock::now();
    cpu += ThreadCpuTime() - cpuBefore;
    owner.join();
    waited += acquired - start;
    late += acquired - steady_clock::time_point(steady_clock::duration(removedAt.load()));
    ReleaseLock(fs, path);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["late_ms"] = std::chrono::duration<double, std::milli>(late).count() / n;
  state.counters["cpu_percent"] = 100.0 * std::chrono::duration<double>(cpu).count() /
                                  std::chrono::duration<double>(waited).count();
}
BENCHMARK(BM_LockHeldForOneSecond)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(5)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace veldrank
