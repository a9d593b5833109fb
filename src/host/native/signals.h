// The signals that end a run: SIGINT, SIGTERM and SIGHUP. While a
// SignalWatch lives, their handler only records a stop request with 128 +
// the signal's number as the exit code (130, 143, 129); the run takes it as
// any other stop request. Signals within a second of the first are the same
// request; one later than that (the run did not end) ends the process at
// once, as if no handler were there. A signal that comes while the run is
// already ending for another reason (a restart) is kept all the same: the
// host ends after that run.
#pragma once

#include <signal.h>

#include <array>

#include "host/core/stop_request.h"

namespace host {

class SignalWatch {
 public:
  explicit SignalWatch(StopRequest& stop);
  ~SignalWatch();
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

  static int ExitStatus(int signal) { return 128 + signal; }
  // The exit status of the first signal that came while the watch lived;
  // 0 when none did.
  int ending_status() const;

 private:
  std::array<struct sigaction, 3> previous_{};  // SIGINT, SIGTERM, SIGHUP
};

}  // namespace host
