// Playing again in one process (INTRO_RESTARTS=1, as `introkit play
// --watch` runs the player), so that the window stays open from one run to
// the next. A request is SIGUSR1, which ends the run playing through the
// program's own exit path, followed by a line on standard input: the
// script line to start the next run at, or an empty line for the start.
// Between runs the host waits for the next line; the end of the input
// ends the process.
#pragma once

#include <signal.h>

#include <cstdint>
#include <optional>

#include "host/core/stop_request.h"

namespace host {

// The next run's start: a script line, or nullopt for the start.
using RestartLine = std::optional<uint16_t>;

class RestartRequests {
 public:
  static constexpr int kRestartSignal = SIGUSR1;

  RestartRequests();
  ~RestartRequests();
  RestartRequests(const RestartRequests&) = delete;
  RestartRequests& operator=(const RestartRequests&) = delete;

  // While a run is served, the signal asks its stop; between runs it asks
  // nothing, and the run served next stops as it starts if a request's
  // line waits.
  void Serve(StopRequest& stop);
  void Unserve();
  // Whether a request's line, or the end of the input, is there within
  // `timeout_ms`.
  bool Waiting(int timeout_ms) const;
  // Reads the next request's line into `line`; false at the end of the
  // input.
  bool Next(RestartLine& line);

 private:
  // Whether bytes of a request wait on the input (not its end).
  bool LineWaiting() const;

  struct sigaction previous_ {};
};

}  // namespace host
