/*
 * Blocks the signals so that they wait in a signalfd instead of taking their usual action, and
 * hands them out one at a time.
 */
#include "play/ending_signals.h"

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <initializer_list>

namespace introkit::play {

namespace {

sigset_t Signals(bool child) {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&set, signal);
  if (child) sigaddset(&set, SIGCHLD);
  return set;
}

}  // namespace

EndingSignals::EndingSignals(bool child) : child_(child) {
  const sigset_t set = Signals(child_);
  ::sigprocmask(SIG_BLOCK, &set, nullptr);
  fd_ = ::signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
}

EndingSignals::~EndingSignals() {
  if (fd_ >= 0) ::close(fd_);
  // The same set as in the constructor; a signal still pending takes its usual action once
  // unblocked.
  const sigset_t set = Signals(child_);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

int EndingSignals::Take() {
  signalfd_siginfo taken;
  // The descriptor never blocks, so with nothing waiting the read fails at once.
  if (::read(fd_, &taken, sizeof taken) != sizeof taken) return 0;
  return static_cast<int>(taken.ssi_signo);
}

int EndingSignals::Next() {
  for (;;) {
    pollfd ready{fd_, POLLIN, 0};
    if (::poll(&ready, 1, -1) > 0) {
      if (const int signal = Take()) return signal;
    }
  }
}

}  // namespace introkit::play
