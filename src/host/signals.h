// The signals that end a run: SIGINT, SIGTERM and SIGHUP. While a
// SignalWatch lives, their handler only records which one came; the run
// looks at the record wherever the model PC takes interrupts and ends there
// through the program's own exit path, with 128 + the signal's number as its
// status (130, 143, 129). A second signal of the same kind ends the process
// at once, as if no handler were there.
#pragma once

#include <signal.h>

#include <array>
#include <csignal>

namespace host {

class SignalWatch {
 public:
  SignalWatch();
  ~SignalWatch();
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

  // 0, or the number of the first signal that came.
  const volatile std::sig_atomic_t* flag() const;
  int received() const { return *flag(); }

  static int ExitStatus(int signal) { return 128 + signal; }

 private:
  std::array<struct sigaction, 3> previous_{};  // SIGINT, SIGTERM, SIGHUP
};

}  // namespace host
