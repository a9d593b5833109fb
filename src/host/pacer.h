// Keeps virtual time in step with the wall clock for real-time runs: at
// each retrace start it sleeps until the wall clock has caught up.
#pragma once

#include <chrono>
#include <thread>

#include "platform/clock.h"

namespace host {

class Pacer {
 public:
  Pacer() : start_(std::chrono::steady_clock::now()) {}

  void WaitFor(platform::VirtualTime when) {
    const auto due = start_ + std::chrono::nanoseconds(when);
    if (due > std::chrono::steady_clock::now()) std::this_thread::sleep_until(due);
  }

 private:
  std::chrono::steady_clock::time_point start_;
};

}  // namespace host
