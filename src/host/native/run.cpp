#include "host/native/run.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include "host/capture/capture.h"
#include "host/core/exit_codes.h"
#include "host/core/session.h"
#include "host/core/terminal.h"
#include "host/native/program_folder.h"
#include "host/native/restarts.h"
#include "host/native/signals.h"
#include "host/native/window_choice.h"

namespace host {

namespace {

// The host could not do what its settings asked (as for a setting it refuses).
constexpr int kHostFailedExit = 2;

class SteadyClock : public WallClock {
 public:
  int64_t NowNs() const override {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  void Wait(int64_t ns) override { std::this_thread::sleep_for(std::chrono::nanoseconds(ns)); }
};

// How often the wait between runs looks for the window's events.
constexpr int kIdleWaitMs = 20;

// Serves a run's stop to the signals and the requests while the run lives.
class ServedStop {
 public:
  ServedStop(StopRequest& stop, SignalWatch& signals, RestartRequests* requests)
      : signals_(signals), requests_(requests) {
    signals_.Serve(stop);
    if (requests_) requests_->Serve(stop);
  }
  ~ServedStop() {
    if (requests_) requests_->Unserve();
    signals_.Unserve();
  }
  ServedStop(const ServedStop&) = delete;
  ServedStop& operator=(const ServedStop&) = delete;

 private:
  SignalWatch& signals_;
  RestartRequests* requests_;
};

// One run with its fronts. `window`: the window front of the run before,
// taken over (its window stays open), and the one of this run after it.
int RunOnce(const HostSettings& settings, const std::string& program_path,
            const std::vector<std::string>& parameters, std::unique_ptr<Front>& window,
            SignalWatch& signals, RestartRequests* requests) {
  Session session(settings, program_path, parameters, ProgramFolder(parameters));
  const ServedStop served(session.stop(), signals, requests);
  SteadyClock clock;
  session.PaceWith(&clock);

  std::unique_ptr<Capture> capture;
  if (settings.capture_folder) {
    capture = std::make_unique<Capture>(*settings.capture_folder, session.machine(),
                                        uint64_t{settings.capture_limit_mb} << 20);
    if (!capture->failure().empty()) {
      std::fprintf(stderr, "intro: INTRO_CAPTURE: %s\n", capture->failure().c_str());
      return kHostFailedExit;
    }
    session.Add(*capture);
  }
  TerminalFront terminal;
  session.Add(terminal);
  if (window) {
    window = ReopenWindowFront(std::move(window), settings, session);
  } else if (settings.kind == HostSettings::Kind::kSdl) {
    std::string error;
    window = OpenWindowFront(settings, session, &error);
    if (!window && settings.kind_asked) {
      std::fprintf(stderr, "intro: no window (%s)\n", error.c_str());
      return kHostFailedExit;
    }
    if (!window) {
      std::fprintf(stderr, "intro: no window (%s); running headless\n", error.c_str());
      // As a headless run: as fast as it goes, unless INTRO_SPEED asked.
      if (!settings.speed_asked) session.PaceWith(nullptr);
    }
  }
  if (window) session.Add(*window);
  for (const std::string& note : session.StartNotes())
    std::fprintf(stderr, "intro: %s\n", note.c_str());
  return session.Run();
}

// Runs as requests ask (INTRO_RESTARTS) until the input ends, a signal
// comes or the person closes the window between runs; the last run's exit
// code, or the signal's.
int RunAsRequested(HostSettings settings, const std::string& program_path,
                   const std::vector<std::string>& parameters) {
  // One watch for all the runs and the waits between them, so that a signal
  // is never let through to end the process outside its exit path, nor lost
  // to a run that a request was ending already.
  SignalWatch signals;
  RestartRequests requests;
  std::unique_ptr<Front> window;
  for (;;) {
    const int code = RunOnce(settings, program_path, parameters, window, signals, &requests);
    // Without its display there is nothing to play again in.
    if (code == kDisplayLostExit && !signals.ended()) return code;
    // The window shows the run's last picture meanwhile.
    for (;;) {
      if (signals.ended()) return signals.ended();
      if (requests.Waiting(kIdleWaitMs)) break;
      if (window && !window->Idle(0)) return code;
    }
    if (!requests.Next(settings.start_line)) return code;
  }
}

}  // namespace

int RunProgram(const HostSettings& settings, const std::string& program_path,
               const std::vector<std::string>& parameters) {
  if (settings.restarts) return RunAsRequested(settings, program_path, parameters);
  // Before any window opens: SDL keeps signal handlers that are already there.
  SignalWatch signals;
  std::unique_ptr<Front> window;
  return RunOnce(settings, program_path, parameters, window, signals, nullptr);
}

}  // namespace host
