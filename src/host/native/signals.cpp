#include "host/native/signals.h"

#include <time.h>

#include <atomic>
#include <cerrno>

namespace host {

namespace {

constexpr std::array<int, 3> kSignals = {SIGINT, SIGTERM, SIGHUP};

// A signal that follows the first one this soon is the same request (two
// Ctrl+C in a row, a supervisor that sends SIGTERM twice): the run is
// already ending through the program's exit, and it takes far less.
constexpr int64_t kRepeatWindowNs = 1'000'000'000;

// A signal handler reaches only static storage, through lock-free atomics:
// the flag of the one stop request that a SignalWatch serves, and when the
// first signal came (0: none yet).
std::atomic<volatile std::sig_atomic_t*> watched_flag{nullptr};
std::atomic<int64_t> first_signal_ns{0};
std::atomic<int> first_signal_status{0};
static_assert(decltype(watched_flag)::is_always_lock_free);
static_assert(decltype(first_signal_ns)::is_always_lock_free);
static_assert(decltype(first_signal_status)::is_always_lock_free);

int64_t MonotonicNs() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);  // async-signal-safe
  return int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

extern "C" void RecordSignal(int number) {
  const int saved_errno = errno;
  volatile std::sig_atomic_t* flag = watched_flag.load();
  if (flag) {
    if (*flag == 0) *flag = SignalWatch::ExitStatus(number);
    int none = 0;
    first_signal_status.compare_exchange_strong(none, SignalWatch::ExitStatus(number));
    const int64_t now = MonotonicNs();
    int64_t first = 0;
    if (!first_signal_ns.compare_exchange_strong(first, now) && now - first >= kRepeatWindowNs) {
      // The run has not ended since the first signal: this one ends the
      // process as if no handler were there (it is delivered once the
      // handler returns).
      ::signal(number, SIG_DFL);
      ::raise(number);
    }
  }
  errno = saved_errno;
}

}  // namespace

SignalWatch::SignalWatch(StopRequest& stop) {
  first_signal_ns.store(0);
  first_signal_status.store(0);
  watched_flag.store(stop.flag());
  struct sigaction action {};
  action.sa_handler = RecordSignal;
  // One handler at a time: a second signal waits until the first is recorded.
  sigemptyset(&action.sa_mask);
  for (int signal : kSignals) sigaddset(&action.sa_mask, signal);
  action.sa_flags = SA_RESTART;
  for (size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &action, &previous_[i]);
}

int SignalWatch::ending_status() const { return first_signal_status.load(); }

SignalWatch::~SignalWatch() {
  for (size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &previous_[i], nullptr);
  watched_flag.store(nullptr);
}

}  // namespace host
