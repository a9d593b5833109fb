// Whole runs of the player, headless: how many seconds of the intro one
// second of the host runs, without and with the frame capture.
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "host/capture/capture.h"
#include "support/media_builder.h"

namespace {

// Twenty lip-synced speaker lines, narrations and pauses: about two
// minutes of intro.
std::string BenchScript() {
  std::string script;
  for (int i = 0; i < 10; ++i) {
    script += "-Commander, the relay station reports movement near the outer ring\n";
    script += "+Understood. Keep every channel open and wait for my signal\n";
    script += "=The station turns slowly in the light of the rising sun\n";
    script += "P3\n";
  }
  return script + "-EOT-\n";
}

struct Result {
  double virtual_seconds = 0;
  double wall_seconds = 0;
  size_t frames = 0;
};

Result RunOnce(bool capture) {
  test_support::SystemFixture f;
  test_support::InstallBank(f, test_support::IntroMembers(BenchScript()));
  std::unique_ptr<host::Capture> recorder;
  host::FrameSampler screen;
  if (capture) {
    recorder = std::make_unique<host::Capture>(f.folder / "capture", *f.machine);
    f.machine->vga().SetRetraceObserver([&](uint64_t count, platform::VirtualTime when) {
      const bool changed = screen.Sample(*f.machine);
      recorder->OnFrame(screen, changed, count, when);
    });
  }
  const auto start = std::chrono::steady_clock::now();
  const uint8_t code = f.system->Run();
  const auto end = std::chrono::steady_clock::now();
  if (code != 0) std::fprintf(stderr, "the run ended with %d\n", code);
  Result result;
  result.virtual_seconds = static_cast<double>(f.machine->now()) / 1e9;
  result.wall_seconds = std::chrono::duration<double>(end - start).count();
  result.frames = recorder ? recorder->frame_count() : 0;
  return result;
}

Result Best(bool capture, int runs) {
  Result best;
  for (int i = 0; i < runs; ++i) {
    const Result r = RunOnce(capture);
    if (i == 0 || r.wall_seconds < best.wall_seconds) best = r;
  }
  return best;
}

}  // namespace

int main() {
  const Result plain = Best(false, 5);
  const Result captured = Best(true, 2);
  std::printf("whole runs, headless, best of runs      intro s    host s   speed\n");
  std::printf("  without capture                      %8.1f  %8.3f  %6.0fx\n",
              plain.virtual_seconds, plain.wall_seconds,
              plain.virtual_seconds / plain.wall_seconds);
  std::printf("  with capture (%5zu frames)           %8.1f  %8.3f  %6.0fx\n", captured.frames,
              captured.virtual_seconds, captured.wall_seconds,
              captured.virtual_seconds / captured.wall_seconds);
  return 0;
}
