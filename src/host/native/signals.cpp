#include "host/native/signals.h"

namespace host {

namespace {

constexpr std::array<int, 3> kSignals = {SIGINT, SIGTERM, SIGHUP};

// A signal handler reaches only static storage: the flag of the one stop
// request that a SignalWatch serves.
volatile std::sig_atomic_t* watched_flag = nullptr;

extern "C" void RecordSignal(int signal) {
  volatile std::sig_atomic_t* flag = watched_flag;
  if (flag && *flag == 0) *flag = SignalWatch::ExitStatus(signal);
}

}  // namespace

SignalWatch::SignalWatch(StopRequest& stop) {
  watched_flag = stop.flag();
  struct sigaction action {};
  action.sa_handler = RecordSignal;
  sigemptyset(&action.sa_mask);
  // The handler gives way after its first call: a second Ctrl+C ends the
  // process even if the run does not come to an end.
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  for (size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &action, &previous_[i]);
}

SignalWatch::~SignalWatch() {
  for (size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &previous_[i], nullptr);
  watched_flag = nullptr;
}

}  // namespace host
