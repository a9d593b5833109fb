#include "host/native/signals.h"

namespace host {

namespace {

constexpr std::array<int, 3> kSignals = {SIGINT, SIGTERM, SIGHUP};

// A signal handler reaches only static storage: the first signal's status,
// and the flag of the one stop request that the SignalWatch serves.
volatile std::sig_atomic_t ended_status = 0;
volatile std::sig_atomic_t* watched_flag = nullptr;

extern "C" void RecordSignal(int signal) {
  if (ended_status == 0) ended_status = SignalWatch::ExitStatus(signal);
  volatile std::sig_atomic_t* flag = watched_flag;
  if (flag && *flag == 0) *flag = ended_status;
}

}  // namespace

SignalWatch::SignalWatch() {
  ended_status = 0;
  struct sigaction action {};
  action.sa_handler = RecordSignal;
  sigemptyset(&action.sa_mask);
  // The handler gives way after its first call: a second Ctrl+C ends the
  // process even if the run does not come to an end.
  action.sa_flags = SA_RESTART | SA_RESETHAND;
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
  watched_flag = stop.flag();
  // Whichever of this and the handler comes last finds the other's write.
  if (const int status = ended_status) stop.Request(status);
}

void SignalWatch::Unserve() { watched_flag = nullptr; }

int SignalWatch::ended() const { return ended_status; }

}  // namespace host
