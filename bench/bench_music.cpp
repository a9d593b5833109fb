// Music mixer benchmark: the player's MixBlock (sequencer tick, then the
// four channels) mixing a song with four channels sounding all the time at
// 16393 Hz, against libxmp rendering the same module at the same rate,
// mono, 8-bit, nearest-neighbour interpolation. Prints output samples per
// second for both, their ratio, and the time one block takes.
#include <xmp.h>

#ifdef __linux__
#include <sched.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include "music/music_mod.h"
#include "music/music_pack.h"
#include "sound/module_format.h"
#include "sound/offline_renderer.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint32_t kRate = 16393;
constexpr uint32_t kBlocks = 50 * 3600;  // an hour of music
constexpr double kBlockSeconds = 0.020;

void StayOnThisProcessor() {
#ifdef __linux__
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(sched_getcpu(), &set);
  sched_setaffinity(0, sizeof set, &set);
#endif
}

// Four looped samples of 1024 bytes (multiples of 16, so packing loses
// nothing); every channel starts a note every four rows, over four
// patterns of chords that the song loops through.
introkit::ClassicModule FourChannelSong() {
  introkit::ClassicModule module;
  for (size_t s = 0; s < 4; ++s) {
    introkit::ModSample& sample = module.samples[s];
    sample.volume = 64;
    sample.data.resize(1024);
    for (size_t i = 0; i < sample.data.size(); ++i) {
      const int ramp = static_cast<int>((i * (s + 1)) % 256) - 128;
      sample.data[i] = static_cast<int8_t>(ramp & ~15);
    }
    sample.loop_length_words = 512;
  }
  constexpr int kChords[4][4] = {{-3, 0, 4, 9}, {-7, 0, 5, 9}, {-12, 4, 7, 12}, {-5, 2, 7, 11}};
  module.song_length = 4;
  module.patterns.resize(4);
  for (size_t p = 0; p < 4; ++p) {
    module.orders[p] = static_cast<uint8_t>(p);
    for (size_t row = 0; row < introkit::kModRows; row += 4) {
      for (size_t ch = 0; ch < 4; ++ch) {
        const int note = kChords[p][ch] + static_cast<int>(row / 16) * 2;
        introkit::CellAt(module.patterns[p], row, ch) = {
            sound::format::PeriodOfNote(std::min(note, sound::format::kHighestNote)),
            static_cast<uint8_t>(ch + 1), 0, 0};
      }
    }
  }
  return module;
}

struct Timing {
  double seconds = 0;
  double slow_block = 0;  // the 99.9th percentile: the worst ones are the machine's, not ours
  uint64_t samples = 0;
};

Timing Ours(const std::vector<uint8_t>& member) {
  sound::OfflineRenderer renderer(2);
  std::string error;
  if (!renderer.Load(member, &error)) {
    std::printf("ERROR: the player refuses the module: %s\n", error.c_str());
    return {};
  }
  renderer.set_record_events(false);
  std::vector<uint8_t> block(renderer.block_length());
  Timing timing;
  std::vector<double> blocks(kBlocks);
  const auto start = Clock::now();
  for (uint32_t b = 0; b < kBlocks; ++b) {
    const auto before = Clock::now();
    renderer.RenderBlock(block);
    blocks[b] = std::chrono::duration<double>(Clock::now() - before).count();
  }
  timing.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::sort(blocks.begin(), blocks.end());
  timing.slow_block = blocks[blocks.size() * 999 / 1000];
  timing.samples = uint64_t{kBlocks} * renderer.block_length();
  return timing;
}

Timing Libxmp(const std::vector<uint8_t>& mod) {
  xmp_context context = xmp_create_context();
  Timing timing;
  if (xmp_load_module_from_memory(context, mod.data(), static_cast<long>(mod.size())) != 0 ||
      xmp_start_player(context, kRate, XMP_FORMAT_MONO | XMP_FORMAT_8BIT | XMP_FORMAT_UNSIGNED) !=
          0) {
    std::printf("ERROR: libxmp does not play the module\n");
    xmp_free_context(context);
    return timing;
  }
  xmp_set_player(context, XMP_PLAYER_INTERP, XMP_INTERP_NEAREST);
  xmp_frame_info info;
  const auto start = Clock::now();
  for (uint32_t b = 0; b < kBlocks; ++b) {
    xmp_play_frame(context);
    xmp_get_frame_info(context, &info);
    timing.samples += static_cast<uint64_t>(info.buffer_size);  // one byte a sample
  }
  timing.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  xmp_end_player(context);
  xmp_release_module(context);
  xmp_free_context(context);
  return timing;
}

// The best of `runs` runs of each, taking turns, so that a busy moment of
// the machine does not fall on one side only.
std::pair<Timing, Timing> BestOfTurns(int runs, const std::function<Timing()>& first,
                                      const std::function<Timing()>& second) {
  Timing a = first(), b = second();
  for (int i = 1; i < runs; ++i) {
    if (const Timing t = first(); t.seconds < a.seconds) a = t;
    if (const Timing t = second(); t.seconds < b.seconds) b = t;
  }
  return {a, b};
}

}  // namespace

int main() {
  StayOnThisProcessor();
  const introkit::ClassicModule module = FourChannelSong();
  const introkit::PackResult packed = introkit::PackModule(module);
  if (!packed.member) {
    std::printf("ERROR: %s\n", packed.error.c_str());
    return 1;
  }
  const std::vector<uint8_t> mod = introkit::WriteClassicModule(module);
  const auto [ours, theirs] = BestOfTurns(
      7, [&] { return Ours(*packed.member); }, [&] { return Libxmp(mod); });
  if (ours.seconds <= 0 || theirs.seconds <= 0) return 1;

  const double ours_rate = ours.samples / ours.seconds;
  const double their_rate = theirs.samples / theirs.seconds;
  const double ratio = ours_rate / their_rate;
  std::printf("\n%-40s %10s\n", "music mixer, 4 channels at 16393 Hz", "Msamples/s");
  std::printf("  %-38s %10.1f\n", "ours, MixBlock", ours_rate / 1e6);
  std::printf("  %-38s %10.1f\n", "libxmp, mono 8-bit, nearest", their_rate / 1e6);
  std::printf("  %-38s %9.1fx %s\n", "ratio ours / libxmp", ratio,
              ratio >= 2 ? "(target 2x met)" : "(BELOW the 2x target)");
  std::printf("  %-38s %10.1f\n", "ours, one block (328 samples), mean us",
              ours.seconds / kBlocks * 1e6);
  std::printf("  %-38s %10.1f %s\n", "ours, one block, 99.9th percentile us", ours.slow_block * 1e6,
              ours.slow_block < kBlockSeconds / 100 ? "(far below the 20 ms a block lasts)"
                                                    : "(NOT far below the 20 ms a block lasts)");
  return 0;
}
