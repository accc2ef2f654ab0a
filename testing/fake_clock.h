// A clock for tests: time moves only when the code under test sleeps, or by a
// fixed step at every reading, so lock waits run instantly and repeatably.
#ifndef VELDRANK_TESTING_FAKE_CLOCK_H_
#define VELDRANK_TESTING_FAKE_CLOCK_H_

#include <chrono>

#include "platform/clock.h"

namespace veldrank {

class FakeClock : public Clock {
 public:
  std::chrono::nanoseconds Now() override {
    ++readings;
    now += stepPerReading;
    return now;
  }
  void Sleep(std::chrono::nanoseconds duration) override {
    ++sleeps;
    slept += duration;
    now += duration;
  }
  // Fake time never waits for the host: the whole time passes, as a Sleep.
  void SleepUnlessChanged(FolderWatch&, std::chrono::nanoseconds duration) override {
    ++watchedSleeps;
    Sleep(duration);
  }
  TimeOfDay LocalTimeOfDay() override { return timeOfDay; }

  std::chrono::nanoseconds now{0};
  std::chrono::nanoseconds stepPerReading{0};
  std::chrono::nanoseconds slept{0};
  int readings = 0;
  int sleeps = 0;
  int watchedSleeps = 0;
  TimeOfDay timeOfDay;
};

}  // namespace veldrank

#endif  // VELDRANK_TESTING_FAKE_CLOCK_H_
