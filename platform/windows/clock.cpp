// The clocks on Windows: the steady clock for waits and the lock timeout, the
// local time with milliseconds for the time of day. Waits use a
// high-resolution timer where the system has one, as the plain Sleep rounds up
// to the system's 15.6 ms tick.
#include <windows.h>

#include <chrono>
#include <cstdint>
#include <memory>

#include "platform/clock.h"
#include "platform/file_system.h"

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace veldrank {

namespace {

class WindowsClock : public Clock {
 public:
  WindowsClock()
      : timer_(CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                      TIMER_ALL_ACCESS)) {}
  ~WindowsClock() override {
    if (timer_ != nullptr) CloseHandle(timer_);
  }
  WindowsClock(const WindowsClock&) = delete;
  WindowsClock& operator=(const WindowsClock&) = delete;

  std::chrono::nanoseconds Now() override {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
  }

  void Sleep(std::chrono::nanoseconds duration) override {
    if (duration <= std::chrono::nanoseconds::zero()) return;
    if (timer_ != nullptr) {
      // A negative due time is relative, in units of 100 ns.
      LARGE_INTEGER due;
      due.QuadPart = -static_cast<LONGLONG>((duration.count() + 99) / 100);
      if (SetWaitableTimer(timer_, &due, 0, nullptr, nullptr, FALSE) &&
          WaitForSingleObject(timer_, INFINITE) == WAIT_OBJECT_0) {
        return;
      }
    }
    const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(duration).count();
    ::Sleep(static_cast<DWORD>(milliseconds > 0x7FFFFFFF ? 0x7FFFFFFF : milliseconds));
  }

  void SleepUnlessChanged(FolderWatch& watch, std::chrono::nanoseconds duration) override {
    watch.Wait(duration);
  }

  TimeOfDay LocalTimeOfDay() override {
    SYSTEMTIME now;
    GetLocalTime(&now);
    TimeOfDay result;
    result.hours = now.wHour;
    result.minutes = now.wMinute;
    result.seconds = now.wSecond > 59 ? 59 : now.wSecond;
    result.hundredths = now.wMilliseconds / 10;
    return result;
  }

 private:
  HANDLE timer_;
};

}  // namespace

std::unique_ptr<Clock> MakeSystemClock() { return std::make_unique<WindowsClock>(); }

}  // namespace veldrank
