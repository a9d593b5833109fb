// Keeps virtual time in step with a wall clock for real-time runs: at each
// retrace start it waits until the wall clock has caught up. After a slow
// moment (the host busy, the window dragged, the page's tab hidden) the
// following retraces run without waiting until the clock is caught up; a
// stall longer than kMaxLag is not made up at speed but left behind. Either
// way every wait of the program lasts the retraces it counts. The clock and
// the way of waiting are the front's (a thread's sleep, the page's turn).
#pragma once

#include <chrono>
#include <cstdint>

#include "platform/clock.h"

namespace host {

class WallClock {
 public:
  virtual ~WallClock() = default;
  // Nanoseconds on a steady clock.
  virtual int64_t NowNs() const = 0;
  // Waits `ns` (0: only gives the platform a turn).
  virtual void Wait(int64_t ns) = 0;
};

class Pacer {
 public:
  static constexpr int64_t kMaxLagNs = 250'000'000;

  // The virtual time `origin` is due now.
  explicit Pacer(WallClock& clock, platform::VirtualTime origin = 0)
      : clock_(clock), start_ns_(clock.NowNs()), origin_(origin) {}

  void WaitFor(platform::VirtualTime when) {
    const int64_t due = WallTimeOf(when);
    const int64_t now = clock_.NowNs();
    if (due > now)
      clock_.Wait(due - now);
    else if (now - due > kMaxLagNs)
      start_ns_ += now - due;
  }

  // The wall-clock time (the clock's nanoseconds) at which the virtual time
  // `when` is due.
  int64_t WallTimeOf(platform::VirtualTime when) const {
    return start_ns_ + (static_cast<int64_t>(when) - static_cast<int64_t>(origin_));
  }

 private:
  WallClock& clock_;
  int64_t start_ns_;
  platform::VirtualTime origin_;
};

}  // namespace host
