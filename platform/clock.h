// Time: a monotonic clock for the lock wait, waits, and the local time of day
// that seeds the marriage listing's phrase choice.
#ifndef VELDRANK_PLATFORM_CLOCK_H_
#define VELDRANK_PLATFORM_CLOCK_H_

#include <chrono>
#include <memory>

namespace veldrank {

class FolderWatch;

/// The local time of day as DOS reports it, with hundredths of a second.
struct TimeOfDay {
  int hours = 0;
  int minutes = 0;
  int seconds = 0;
  int hundredths = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  /// Monotonic time since an arbitrary start; never goes back.
  virtual std::chrono::nanoseconds Now() = 0;
  /// Waits for the given time.
  virtual void Sleep(std::chrono::nanoseconds duration) = 0;
  /// Waits for the given time, or less when the watched folder changes first
  /// (FolderWatch::Wait), on this clock's time.
  virtual void SleepUnlessChanged(FolderWatch& watch, std::chrono::nanoseconds duration) = 0;
  /// The local time of day from the real-time clock.
  virtual TimeOfDay LocalTimeOfDay() = 0;
};

/// The host's clocks.
std::unique_ptr<Clock> MakeSystemClock();

}  // namespace veldrank

#endif  // VELDRANK_PLATFORM_CLOCK_H_
