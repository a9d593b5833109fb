#include "host/native/signals.h"

#include <time.h>

#include <atomic>
#include <cerrno>
#include <cstdint>

namespace host {

namespace {

constexpr std::array<int, 3> kSignals = {SIGINT, SIGTERM, SIGHUP};

// A signal that follows the first one this soon is the same request (two
// Ctrl+C in a row, a supervisor that sends SIGTERM twice): the run is
// already ending through the program's exit, and it takes far less.
constexpr int64_t kRepeatWindowNs = 1'000'000'000;

// A signal handler reaches only static storage, through lock-free atomics:
// the first signal's status and when it came, and the flag of the one stop
// request that the SignalWatch serves.
std::atomic<int> ended_status{0};
std::atomic<int64_t> first_signal_ns{0};
std::atomic<volatile std::sig_atomic_t*> watched_flag{nullptr};
static_assert(decltype(ended_status)::is_always_lock_free);
static_assert(decltype(first_signal_ns)::is_always_lock_free);
static_assert(decltype(watched_flag)::is_always_lock_free);

int64_t MonotonicNs() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);  // async-signal-safe
  return int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

extern "C" void RecordSignal(int number) {
  const int saved_errno = errno;
  int none = 0;
  ended_status.compare_exchange_strong(none, SignalWatch::ExitStatus(number));
  volatile std::sig_atomic_t* flag = watched_flag.load();
  if (flag && *flag == 0) *flag = ended_status.load();
  const int64_t now = MonotonicNs();
  int64_t first = 0;
  if (!first_signal_ns.compare_exchange_strong(first, now) && now - first >= kRepeatWindowNs) {
    // The run has not ended since the first signal: this one ends the
    // process as if no handler were there (it is delivered once the
    // handler returns).
    ::signal(number, SIG_DFL);
    ::raise(number);
  }
  errno = saved_errno;
}

}  // namespace

SignalWatch::SignalWatch() {
  ended_status.store(0);
  first_signal_ns.store(0);
  struct sigaction action {};
  action.sa_handler = RecordSignal;
  // One handler at a time: a second signal waits until the first is recorded.
  sigemptyset(&action.sa_mask);
  for (int signal : kSignals) sigaddset(&action.sa_mask, signal);
  action.sa_flags = SA_RESTART;
  for (size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &action, &previous_[i]);
  // A signal held until now (as a parent holds them until the handlers are
  // in place) comes in here.
  sigset_t set;
  sigemptyset(&set);
  for (int signal : kSignals) sigaddset(&set, signal);
  sigprocmask(SIG_UNBLOCK, &set, &previous_mask_);
}

SignalWatch::~SignalWatch() {
  sigprocmask(SIG_SETMASK, &previous_mask_, nullptr);
  for (size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &previous_[i], nullptr);
  Unserve();
}

void SignalWatch::Serve(StopRequest& stop) {
  watched_flag.store(stop.flag());
  // Whichever of this and the handler comes last finds the other's write.
  if (const int status = ended_status.load()) stop.Request(status);
}

void SignalWatch::Unserve() { watched_flag.store(nullptr); }

int SignalWatch::ended() const { return ended_status.load(); }

}  // namespace host
