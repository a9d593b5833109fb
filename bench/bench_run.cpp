// Whole runs of the player, headless: how many seconds of the intro one
// second of the host runs, without and with the frame capture; and the demo
// intro, a dialogue bank whose music plays through the Sound Blaster, where
// the card's interrupts come between the status polls of every wait. Then
// the demo as a person records it: the real `intro` capturing it to the
// summary (every frame on disk), and `introkit video` making its MP4.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <string>

#include "demo/demo.h"
#include "host/capture/capture.h"
#include "host/core/settings.h"
#include "support/media_builder.h"
#include "support/process.h"
#include "video/capture_folder.h"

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
  uint64_t blocks = 0;  // sound blocks the card played
};

// The demo's bank, configuration and score file in the fixture's folder,
// the card where the configuration puts it (as the host places it).
void InstallDemo(test_support::SystemFixture& f) {
  std::ostream quiet(nullptr);  // the command's report of what it wrote
  introkit::Console console{quiet, std::cerr};
  introkit::demo::DemoCommand(f.folder.path(), console);
  const runtime::Config config = introkit::demo::Configuration();
  f.machine->sound_blaster().Place(config.SbPort(), config.SbIrq());
  f.system->bank.InitBank();
  f.system->bank.BankName = "intro.-0";
}

enum class Bank { kDialogue, kDemo };

Result RunOnce(bool capture, Bank bank = Bank::kDialogue) {
  test_support::SystemFixture f;
  if (bank == Bank::kDemo) {
    InstallDemo(f);
  } else {
    test_support::InstallBank(f, test_support::IntroMembers(BenchScript()));
  }
  std::unique_ptr<host::Capture> recorder;
  host::FrameSampler screen;
  if (capture) {
    recorder = std::make_unique<host::Capture>(
        f.folder / "capture", *f.machine, uint64_t{host::HostSettings{}.capture_limit_mb} << 20);
    f.machine->vga().SetRetraceObserver([&](uint64_t count, platform::VirtualTime when) {
      const bool changed = screen.Sample(*f.machine);
      recorder->OnFrame(screen, changed, count, when);
    });
  }
  const auto start = std::chrono::steady_clock::now();
  const uint8_t code = f.system->Run();
  // Until every frame is on disk.
  if (recorder) recorder->Finish(code);
  const auto end = std::chrono::steady_clock::now();
  if (code != 0) std::fprintf(stderr, "the run ended with %d\n", code);
  Result result;
  result.virtual_seconds = static_cast<double>(f.machine->now()) / 1e9;
  result.wall_seconds = std::chrono::duration<double>(end - start).count();
  result.frames = recorder ? recorder->frame_count() : 0;
  result.blocks = f.machine->sound_blaster().blocks_played();
  return result;
}

Result Best(bool capture, int runs, Bank bank = Bank::kDialogue) {
  Result best;
  for (int i = 0; i < runs; ++i) {
    const Result r = RunOnce(capture, bank);
    if (i == 0 || r.wall_seconds < best.wall_seconds) best = r;
  }
  return best;
}

double SecondsOf(const std::vector<std::string>& argv, const std::filesystem::path& folder,
                 const std::map<std::string, std::string>& environment = {}) {
  const auto start = std::chrono::steady_clock::now();
  const auto result = test_support::RunProcess(argv, folder, environment);
  const auto end = std::chrono::steady_clock::now();
  if (result.exit_code != 0)
    std::fprintf(stderr, "%s ended with %d: %s\n", argv[0].c_str(), result.exit_code,
                 result.err.c_str());
  return std::chrono::duration<double>(end - start).count();
}

struct Recording {
  double intro_seconds = 0;
  double capture_seconds = 1e9, video_seconds = 1e9;  // the best of the runs
};

Recording RecordDemo() {
  test_support::TempFolder folder;
  SecondsOf({INTROKIT_BINARY, "demo", "."}, folder.path());
  const auto capture = folder.path() / "capture";
  Recording r;
  for (int i = 0; i < 5; ++i) {
    r.capture_seconds =
        std::min(r.capture_seconds,
                 SecondsOf({INTRO_BINARY, "-RUN"}, folder.path(),
                           {{"INTRO_HOST", "headless"}, {"INTRO_CAPTURE", capture.string()}}));
  }
  const auto summary = introkit::video::ReadCaptureFolder(capture, nullptr);
  r.intro_seconds = summary ? static_cast<double>(summary->virtual_ms) / 1000 : 0;
  for (int i = 0; i < 3; ++i) {
    r.video_seconds = std::min(
        r.video_seconds,
        SecondsOf({INTROKIT_BINARY, "video", capture.string(), "demo.mp4"}, folder.path()));
  }
  return r;
}

}  // namespace

int main() {
  const Result plain = Best(false, 5);
  const Result captured = Best(true, 2);
  const Result demo = Best(false, 7, Bank::kDemo);
  std::printf("whole runs, headless, best of runs      intro s    host s   speed\n");
  std::printf("  without capture                      %8.1f  %8.3f  %6.0fx\n",
              plain.virtual_seconds, plain.wall_seconds,
              plain.virtual_seconds / plain.wall_seconds);
  std::printf("  with capture (%5zu frames)           %8.1f  %8.3f  %6.0fx\n", captured.frames,
              captured.virtual_seconds, captured.wall_seconds,
              captured.virtual_seconds / captured.wall_seconds);
  std::printf("  demo with music (%4llu blocks)         %8.1f  %8.3f  %6.0fx\n",
              static_cast<unsigned long long>(demo.blocks), demo.virtual_seconds, demo.wall_seconds,
              demo.virtual_seconds / demo.wall_seconds);
  std::printf("headless: %.1fx real time\n", demo.virtual_seconds / demo.wall_seconds);
  const Recording recording = RecordDemo();
  std::printf("the demo recorded (%.1f s of intro)       capture %.3f s, video %.3f s\n",
              recording.intro_seconds, recording.capture_seconds, recording.video_seconds);
  std::printf("capture: %.1fx real time\n", recording.intro_seconds / recording.capture_seconds);
  std::printf("video: %.1fx real time\n", recording.intro_seconds / recording.video_seconds);
  return 0;
}
