// The demo tune: the same bytes everywhere, within the player's limits, a
// minute that loops, four channels playing, and a mix that never wraps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "demo/demo_tune.h"
#include "demo/demo_tune_synth.h"
#include "music/music_info.h"
#include "music/music_pack.h"
#include "sound/offline_renderer.h"

namespace introkit {
namespace {

uint64_t Fnv1a(const std::vector<uint8_t>& bytes) {
  uint64_t hash = 14695981039346656037ull;
  for (uint8_t b : bytes) hash = (hash ^ b) * 1099511628211ull;
  return hash;
}

TEST(DemoTune, SameBytesOnEveryMachine) {
  // Integer synthesis only: these figures hold wherever it is built.
  const std::vector<uint8_t> tune = DemoTune();
  EXPECT_EQ(tune, DemoTune());
  EXPECT_EQ(tune.size(), 9800u);
  EXPECT_EQ(Fnv1a(tune), 0xe921cb4fbdbeb9f1ull) << std::hex << Fnv1a(tune);
}

TEST(DemoTune, FixedSine) {
  EXPECT_EQ(demo::FixedSine(0), 0);
  EXPECT_EQ(demo::FixedSine(16384), 32767);
  EXPECT_EQ(demo::FixedSine(32768), 0);
  EXPECT_EQ(demo::FixedSine(49152), -32767);
  for (uint32_t phase = 0; phase < 65536; phase += 97) {
    const double exact = 32767 * std::sin(phase * 2 * M_PI / 65536);
    EXPECT_NEAR(demo::FixedSine(phase), exact, 32767 * 0.002) << phase;
  }
}

TEST(DemoTune, PlaysAsWrittenWithinThePlayersLimits) {
  const ClassicModule module = DemoTuneModule();
  const PackResult packed = PackModule(module);
  ASSERT_TRUE(packed.member) << packed.error;
  EXPECT_EQ(*packed.member, DemoTune());
  EXPECT_TRUE(packed.report.ignored.empty()) << packed.report.ignored.front();
  EXPECT_TRUE(packed.report.mended.empty());
}

TEST(DemoTune, AMinuteThatLoopsPastItsIntro) {
  const SongWalk walk = WalkSong(DemoTuneModule()).value();
  EXPECT_GE(TickSeconds(walk.ticks, 2), 55.0);
  EXPECT_LE(TickSeconds(walk.ticks, 2), 65.0);
  EXPECT_EQ(walk.repeat_order, 1);  // the intro plays once
  EXPECT_EQ(walk.repeat_row, 0);
}

TEST(DemoTune, EffectsThePlayerImplements) {
  std::set<uint8_t> effects;
  for (const ModPattern& pattern : DemoTuneModule().patterns) {
    for (const ModCell& cell : pattern) {
      if (cell.effect != 0 || cell.parameter != 0) effects.insert(cell.effect);
    }
  }
  // Tone portamento, volume slide, position jump, set volume, pattern break, speed.
  EXPECT_EQ(effects, (std::set<uint8_t>{0x3, 0xA, 0xB, 0xC, 0xD, 0xF}));
}

TEST(DemoTune, FourChannelsSoundAndTheMixNeverWraps) {
  sound::OfflineRenderer renderer(2);
  std::string error;
  ASSERT_TRUE(renderer.Load(DemoTune(), &error)) << error;
  const uint32_t ticks = WalkSong(DemoTuneModule()).value().ticks;
  const std::vector<uint8_t> pcm = renderer.Render(ticks);
  std::set<uint8_t> channels_with_notes;
  for (const sound::NoteEvent& e : renderer.note_events()) {
    if (e.sample != 0) channels_with_notes.insert(e.channel);
  }
  EXPECT_EQ(channels_with_notes.size(), 4u);
  // Halved samples at volume 64 or less contribute at most 16 a channel.
  const auto [low, high] = std::minmax_element(pcm.begin(), pcm.end());
  EXPECT_GE(*low, 128 - 64);
  EXPECT_LE(*high, 128 + 63);
  // Sound all through: no second of the song is silent.
  for (size_t second = 0; second + 16400 <= pcm.size(); second += 16400) {
    const auto begin = pcm.begin() + static_cast<ptrdiff_t>(second);
    const auto [quiet, loud] = std::minmax_element(begin, begin + 16400);
    EXPECT_GT(*loud - *quiet, 8) << "second " << second / 16400;
  }
}

}  // namespace
}  // namespace introkit
