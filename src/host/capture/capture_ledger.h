// What a capture has written and what went wrong with it, shared by the
// machine's thread and the frame writer's: the bytes counted against the
// size limit, and the first failure, which is the one reported.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

namespace host {

class CaptureLedger {
 public:
  explicit CaptureLedger(uint64_t limit_bytes) : limit_bytes_(limit_bytes) {}

  // Counts `bytes` about to be written; false (and the capture failed)
  // when they would take it past its limit.
  bool Take(uint64_t bytes);
  // Records a failure; only the first one is kept. It allocates nothing,
  // so that running out of memory can be recorded too.
  void Fail(std::string_view what) noexcept;

  bool failed() const { return failed_.load(std::memory_order_acquire); }
  bool limit_reached() const { return limit_reached_.load(std::memory_order_acquire); }
  // The first failure; empty while there is none.
  std::string failure() const;

 private:
  const uint64_t limit_bytes_;
  std::atomic<uint64_t> used_{0};
  std::atomic<bool> failed_{false};
  std::atomic<bool> limit_reached_{false};
  mutable std::mutex mutex_;
  char failure_[512] = {};
};

}  // namespace host
