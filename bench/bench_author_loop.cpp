// The author's loop: how soon an edit plays. Prints two lines that other
// programs read:
//   start at last line: the demo, headless, from the session's start to
//     its fronts' start at the script's last line (INTRO_START_LINE), best
//     of runs
//   watch restart: from a save of the starter's script until the window of
//     `introkit play --watch` (under an Xvfb of our own) shows the restarted
//     run's first picture, its title naming the edited line, best of runs
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

#include "demo/demo.h"
#include "e2e/background_process.h"
#include "host/core/session.h"
#include "script/script_lines.h"
#include "support/temp_folder.h"
// Last: the X headers define macros that clash with names above.
#include "e2e/x_display.h"

namespace {

using namespace std::chrono_literals;

int64_t SteadyNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Notes when the fronts' part of the run starts.
class StartWatch : public host::Front {
 public:
  void OnStart(const host::FrameSampler&, const host::RunStart&) override { at_ns = SteadyNs(); }
  int64_t at_ns = 0;
};

uint16_t LastLine(const std::string& script) {
  const std::vector<uint8_t> bytes(script.begin(), script.end());
  return static_cast<uint16_t>(introkit::ReadScriptLines(bytes).size());
}

double StartAtLastLineMs() {
  test_support::TempFolder folder;
  std::ostream quiet(nullptr);
  introkit::Console console{quiet, std::cerr};
  introkit::demo::DemoCommand(folder.path(), console);
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(folder.path());
  host::HostSettings settings;
  settings.start_line = LastLine(introkit::demo::Script());
  double best = -1;
  for (int i = 0; i < 7; ++i) {
    const int64_t start = SteadyNs();
    host::Session session(settings, "INTRO.EXE", {"-RUN"});
    StartWatch watch;
    session.Add(watch);
    session.Run();
    const double ms = (watch.at_ns - start) / 1e6;
    if (best < 0 || ms < best) best = ms;
  }
  std::filesystem::current_path(before);
  return best;
}

// One watch session: the starter plays, line 9 of its script is saved
// anew, and the time until the window's title names line 9 (set with the
// restarted run's first picture) is taken.
double OneWatchRestartMs(const e2e::XServer& x, e2e::XClient& client) {
  test_support::TempFolder folder;
  const auto made = test_support::RunProcess({INTROKIT_BINARY, "new", "proj"}, folder.path());
  if (made.exit_code != 0) return -1;
  e2e::BackgroundProcess watch(
      {INTROKIT_BINARY, "play", "proj", "--watch"}, folder.path(),
      {{"DISPLAY", x.display()}, {"SDL_AUDIODRIVER", "dummy"}, {"INTRO_SCALE", "1"}});
  if (!client.TitleStartingWith("proj - ")) return -1;
  std::this_thread::sleep_for(500ms);
  std::istringstream in(test_support::ReadText(folder.path() / "proj/intro.dlg"));
  std::string script, line;
  for (int n = 1; std::getline(in, line); ++n) script += (n == 9 ? "-Then show me." : line) + "\n";
  folder.Write("proj/.~intro.dlg", script);
  const int64_t saved = SteadyNs();
  std::filesystem::rename(folder.path() / "proj/.~intro.dlg", folder.path() / "proj/intro.dlg");
  if (!client.TitleStartingWith("proj - intro.dlg:9 - ", 10s)) return -1;
  const int64_t shown = SteadyNs();
  watch.Signal(SIGTERM);
  if (watch.Wait(10s) != 0) return -1;
  return (shown - saved) / 1e6;
}

double WatchRestartMs() {
  e2e::XServer x;
  if (!x.ok()) {
    std::fprintf(stderr, "bench_author_loop: Xvfb did not start\n");
    return -1;
  }
  e2e::XClient client(x.display());
  double best = -1;
  for (int i = 0; i < 3; ++i) {
    const double ms = OneWatchRestartMs(x, client);
    if (ms >= 0 && (best < 0 || ms < best)) best = ms;
  }
  return best;
}

}  // namespace

int main() {
  const double start_ms = StartAtLastLineMs();
  const double restart_ms = WatchRestartMs();
  std::printf("start at last line: %.0f ms\n", start_ms);
  std::printf("watch restart: %.0f ms\n", restart_ms);
  return start_ms < 0 || restart_ms < 0 ? 1 : 0;
}
