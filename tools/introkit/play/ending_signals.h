// The signals that end a playing command (SIGINT, SIGTERM, SIGHUP), taken
// through a descriptor while it lives, so that the command can pass them on
// to its player or stop it before it ends; with `child`, SIGCHLD too, for
// a wait on the player that a signal can wake.
#pragma once

namespace introkit::play {

class EndingSignals {
 public:
  explicit EndingSignals(bool child = false);
  ~EndingSignals();
  EndingSignals(const EndingSignals&) = delete;
  EndingSignals& operator=(const EndingSignals&) = delete;

  // Readable when a signal is waiting.
  int fd() const { return fd_; }
  // The signal waiting, taken; 0 when none.
  int Take();
  // Waits for a signal and takes it.
  int Next();

 private:
  bool child_;
  int fd_ = -1;
};

}  // namespace introkit::play
