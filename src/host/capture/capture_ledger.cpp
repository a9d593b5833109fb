/*
 * Keeps the byte budget in atomics and the first failure under a mutex; reaching the limit is
 * recorded as a failure too.
 */
#include "host/capture/capture_ledger.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace host {

bool CaptureLedger::Take(uint64_t bytes) {
  if (limit_reached()) return false;
  uint64_t used = used_.load(std::memory_order_relaxed);
  do {
    // Subtracting avoids an overflow of used + bytes. With a limit of 100 and 90 used, 20 is
    // refused and 90 stays; later calls are refused even if they would fit.
    if (bytes > limit_bytes_ - used) {
      if (!limit_reached_.exchange(true)) {
        char what[96];
        std::snprintf(what, sizeof what,
                      "it reached its size limit of %llu MiB (INTRO_CAPTURE_LIMIT_MB)",
                      static_cast<unsigned long long>(limit_bytes_ >> 20));
        Fail(what);
      }
      return false;
    }
  } while (!used_.compare_exchange_weak(used, used + bytes, std::memory_order_relaxed));
  return true;
}

void CaptureLedger::Fail(std::string_view what) noexcept {
  std::lock_guard lock(mutex_);
  if (failed_.load(std::memory_order_relaxed)) return;
  // A longer message is cut to 511 characters, leaving room for the terminator.
  const size_t length = std::min(what.size(), sizeof failure_ - 1);
  std::memcpy(failure_, what.data(), length);
  failure_[length] = '\0';
  failed_.store(true, std::memory_order_release);
}

std::string CaptureLedger::failure() const {
  std::lock_guard lock(mutex_);
  return failure_;
}

}  // namespace host
