// The one way a host ends a run early: a signal, the window's second close
// and the page's stop all ask here, with the exit code the run is to end
// with. The machine looks at the request wherever it takes interrupts and
// ends the program there through its own exit path; a run already over
// (a held text screen) looks at it while it waits.
#pragma once

#include <csignal>

namespace host {

class StopRequest {
 public:
  // The first request wins; a code of 0 asks nothing.
  void Request(int exit_code) {
    if (code_ == 0) code_ = static_cast<std::sig_atomic_t>(exit_code);
  }
  bool requested() const { return code_ != 0; }
  int code() const { return code_; }
  // What the machine watches (and a signal handler writes).
  volatile std::sig_atomic_t* flag() { return &code_; }

 private:
  volatile std::sig_atomic_t code_ = 0;
};

}  // namespace host
