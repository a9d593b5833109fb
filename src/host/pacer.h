// Keeps virtual time in step with the wall clock for real-time runs: at
// each retrace start it sleeps until the wall clock has caught up. After a
// slow moment (the host busy, the window dragged) the following retraces
// run without sleeping until the clock is caught up; a stall longer than
// kMaxLag is not made up at speed but left behind. Either way every wait of
// the program lasts the retraces it counts.
#pragma once

#include <chrono>
#include <thread>

#include "platform/clock.h"

namespace host {

class Pacer {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kMaxLag{250};

  Pacer() : start_(Clock::now()) {}

  void WaitFor(platform::VirtualTime when) {
    const Clock::time_point due = WallTimeOf(when);
    const Clock::time_point now = Clock::now();
    if (due > now) {
      std::this_thread::sleep_until(due);
    } else if (now - due > kMaxLag) {
      start_ += now - due;
    }
  }

  // The wall-clock time at which the virtual time `when` is due.
  Clock::time_point WallTimeOf(platform::VirtualTime when) const {
    return start_ + std::chrono::nanoseconds(when);
  }

 private:
  Clock::time_point start_;
};

}  // namespace host
