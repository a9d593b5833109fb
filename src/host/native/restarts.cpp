#include "host/native/restarts.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <charconv>
#include <string>

namespace host {

namespace {

// A signal handler reaches only static storage: the flag of the run that
// plays.
volatile std::sig_atomic_t* served_flag = nullptr;

// The run's exit code when a request ended it.
constexpr int kRestartExit = 128 + RestartRequests::kRestartSignal;

extern "C" void RecordRestart(int) {
  volatile std::sig_atomic_t* flag = served_flag;
  if (flag && *flag == 0) *flag = kRestartExit;
}

// The longest line taken: a line number with room to spare.
constexpr size_t kMaxRequest = 32;

}  // namespace

RestartRequests::RestartRequests() {
  struct sigaction action {};
  action.sa_handler = RecordRestart;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(kRestartSignal, &action, &previous_);
}

RestartRequests::~RestartRequests() {
  Unserve();
  sigaction(kRestartSignal, &previous_, nullptr);
}

void RestartRequests::Serve(StopRequest& stop) {
  served_flag = stop.flag();
  // A request whose signal came while no run was served (between runs, or
  // before the first) ends this run as it starts, not after it.
  if (LineWaiting()) stop.Request(kRestartExit);
}

void RestartRequests::Unserve() { served_flag = nullptr; }

bool RestartRequests::LineWaiting() const {
  int bytes = 0;
  return ::ioctl(STDIN_FILENO, FIONREAD, &bytes) == 0 && bytes > 0;
}

bool RestartRequests::Waiting(int timeout_ms) const {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  return ::poll(&input, 1, timeout_ms) > 0;
}

bool RestartRequests::Next(RestartLine& start) {
  // Byte by byte, so that nothing after the line is taken from the pipe.
  std::string line;
  char c = 0;
  for (;;) {
    const ssize_t got = ::read(STDIN_FILENO, &c, 1);
    if (got <= 0) return false;
    if (c == '\n') break;
    if (line.size() < kMaxRequest) line += c;
  }
  uint16_t number = 0;
  const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), number);
  const bool whole = error == std::errc() && end == line.data() + line.size() && number > 0;
  start = whole ? RestartLine{number} : std::nullopt;
  return true;
}

}  // namespace host
