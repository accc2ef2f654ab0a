// The host's clocks: the steady clock for waits and the lock timeout, the
// real-time clock in local time for the time of day.
#include <time.h>

#include <chrono>
#include <memory>
#include <thread>

#include "platform/clock.h"
#include "platform/file_system.h"

namespace veldrank {

namespace {

class SystemClock : public Clock {
 public:
  std::chrono::nanoseconds Now() override {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
  }

  void Sleep(std::chrono::nanoseconds duration) override {
    if (duration > std::chrono::nanoseconds::zero()) std::this_thread::sleep_for(duration);
  }

  void SleepUnlessChanged(FolderWatch& watch, std::chrono::nanoseconds duration) override {
    watch.Wait(duration);
  }

  TimeOfDay LocalTimeOfDay() override {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    TimeOfDay result;
    if (localtime_r(&now.tv_sec, &local) == nullptr) return result;
    result.hours = local.tm_hour;
    result.minutes = local.tm_min;
    // A leap second is shown as the last second of its minute, as DOS never had one.
    result.seconds = local.tm_sec > 59 ? 59 : local.tm_sec;
    result.hundredths = static_cast<int>(now.tv_nsec / 10'000'000);
    return result;
  }
};

}  // namespace

std::unique_ptr<Clock> MakeSystemClock() { return std::make_unique<SystemClock>(); }

}  // namespace veldrank
