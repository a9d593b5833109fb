#include "host/signals.h"

namespace host {

namespace {

constexpr std::array<int, 3> kSignals = {SIGINT, SIGTERM, SIGHUP};

// A signal handler reaches only static storage: the one record of the
// process, written by the handler and read by the run.
volatile std::sig_atomic_t received_signal = 0;

extern "C" void RecordSignal(int signal) {
  if (received_signal == 0) received_signal = signal;
}

}  // namespace

SignalWatch::SignalWatch() {
  received_signal = 0;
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
}

const volatile std::sig_atomic_t* SignalWatch::flag() const { return &received_signal; }

}  // namespace host
