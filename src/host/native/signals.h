// The signals that end a run: SIGINT, SIGTERM and SIGHUP. While a
// SignalWatch lives, their handler only records the first signal, as an
// exit status of 128 + its number (130, 143, 129), and asks the stop of the
// run it serves, which takes it as any other stop request. The record
// outlives the run: a process that plays again (INTRO_RESTARTS) sees a
// signal that came between runs, or while a run was ending already, and
// plays no more. The signals are let through while it lives, so that one
// held until then is taken by its handler. Signals within a second of the
// first are the same request; one later than that (the run did not end)
// ends the process at once, as if no handler were there.
#pragma once

#include <signal.h>

#include <array>

#include "host/core/stop_request.h"

namespace host {

class SignalWatch {
 public:
  // Watching, with no run served yet.
  SignalWatch();
  explicit SignalWatch(StopRequest& stop) : SignalWatch() { Serve(stop); }
  ~SignalWatch();
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

  static int ExitStatus(int signal) { return 128 + signal; }

  // The run whose stop a signal asks; a signal taken already asks it at
  // once.
  void Serve(StopRequest& stop);
  void Unserve();
  // The status the first signal asked for; 0 while none came.
  int ended() const;

 private:
  std::array<struct sigaction, 3> previous_{};  // SIGINT, SIGTERM, SIGHUP
  sigset_t previous_mask_{};
};

}  // namespace host
