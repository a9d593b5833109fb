// The window host in real time: a bank with music played in a window under
// an Xvfb of our own, for about 20 s of intro, with SDL's dummy audio
// device taking the sound at the card's pace. Prints four lines that other
// programs read:
//   window cpu: the process's CPU time over its wall time, in % of a core
//   window peak rss: its peak resident memory
//   window first frame: from the start of the process to the first
//     picture shown in the window
//   window audio drift: how far the sound's lag behind the picture moved
//     over the run (most less least)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "support/media_builder.h"
#include "support/music_builder.h"
#include "support/temp_folder.h"
// Last: the X headers define macros that clash with names above.
#include "e2e/x_display.h"

namespace {

// The opening (about 4 s), two lip-synced speaker lines, a narration and a
// pause: about 20 s of intro, with the screen changing as the mouths move.
std::string BenchScript() {
  return "-Commander, the relay station reports movement near the ring\n"
         "+Understood. Keep every channel open and wait for my signal\n"
         "=The station turns slowly in the light of the sun\n"
         "P3\n"
         "-EOT-\n";
}

void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// A Sound Blaster at 220h, line 5, mixing at 16393 Hz (device 2).
std::vector<uint8_t> CardConfig() {
  std::vector<uint8_t> record = test_support::ConfigRecord(test_support::ConfigFields{2, 0, 0, 0});
  record[6] = 0x20;  // SbPort 0220h, little-endian
  record[7] = 0x02;
  record[8] = 5;  // SbIrq
  return record;
}

std::map<std::string, long long> ReadStats(const std::filesystem::path& path) {
  std::map<std::string, long long> stats;
  std::ifstream in(path);
  std::string name;
  long long value;
  while (in >> name >> value) stats[name] = value;
  return stats;
}

int64_t SteadyNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string intro = argc > 1 ? argv[1] : INTRO_BINARY;
  e2e::XServer x;
  if (!x.ok()) {
    std::fprintf(stderr, "bench_window: Xvfb did not start\n");
    return 1;
  }
  test_support::TempFolder folder;
  auto members = test_support::IntroMembers(BenchScript());
  members.push_back({"VEL3.4MD", test_support::MusicMember(test_support::SineModule())});
  WriteFile(folder / "intro.-0", test_support::BuildBank(members));
  WriteFile(folder / "TOVAK.CFG", CardConfig());
  const std::filesystem::path stats_file = folder / "stats.txt";

  const int64_t start = SteadyNs();
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(folder.path().c_str()) != 0) ::_exit(126);
    ::setenv("DISPLAY", x.display().c_str(), 1);
    ::setenv("INTRO_HOST", "sdl", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ::setenv("INTRO_WINDOW_STATS", stats_file.c_str(), 1);
    ::execl(intro.c_str(), intro.c_str(), "-RUN", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  struct rusage usage {};
  ::wait4(pid, &status, 0, &usage);
  const int64_t end = SteadyNs();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "bench_window: the run did not end with 0\n");
    return 1;
  }
  const auto stats = ReadStats(stats_file);
  auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  const double cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  const double wall = (end - start) / 1e9;
  const double first_frame_ms =
      stats.count("first_frame_ns") ? (stats.at("first_frame_ns") - start) / 1e6 : -1;
  const double drift_ms =
      stats.count("audio_lag_most_ns")
          ? (stats.at("audio_lag_most_ns") - stats.at("audio_lag_least_ns")) / 1e6
          : -1;
  std::fprintf(stderr, "bench_window: %.1f s of intro in %.1f s\n",
               stats.count("virtual_ms") ? stats.at("virtual_ms") / 1e3 : 0.0, wall);
  std::printf("window cpu: %.1f %% of a core\n", 100.0 * cpu / wall);
  std::printf("window peak rss: %ld MiB\n", (usage.ru_maxrss + 512) / 1024);
  std::printf("window first frame: %.0f ms\n", first_frame_ms);
  std::printf("window audio drift: %.0f ms\n", drift_ms);
  return 0;
}
