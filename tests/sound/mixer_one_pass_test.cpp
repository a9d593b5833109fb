// The one-pass mixing of four sounding channels leaves the same block and
// the same channel positions as channel 0's store followed by the other
// channels' adds.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "sound/mixer.h"

namespace {

using sound::MixVoice;

struct Channel {
  std::vector<int8_t> sample;
  uint16_t position, step, end, loop_start, loop_length;
  uint8_t fraction;
  int8_t factor;
};

MixVoice VoiceOf(const Channel& c) {
  return MixVoice{c.sample, c.position, c.fraction, c.step, c.end, c.loop_start, c.loop_length};
}

void ExpectSameVoice(const MixVoice& a, const MixVoice& b) {
  EXPECT_EQ(a.Position, b.Position);
  EXPECT_EQ(a.Fraction, b.Fraction);
  EXPECT_EQ(a.End, b.End);
}

void ExpectOnePassMatches(const std::array<Channel, 4>& channels, size_t length) {
  std::vector<uint8_t> expected(length, 0x55), actual(length, 0xAA);
  std::array<MixVoice, 4> separate, together;
  std::array<int8_t, 4> factors;
  for (size_t ch = 0; ch < 4; ++ch) {
    separate[ch] = together[ch] = VoiceOf(channels[ch]);
    factors[ch] = channels[ch].factor;
  }
  sound::MixFirstChannel(expected, separate[0], factors[0]);
  for (size_t ch = 1; ch < 4; ++ch) sound::MixAddChannel(expected, separate[ch], factors[ch]);
  sound::MixFourChannels(actual, together, factors);
  EXPECT_EQ(actual, expected);
  for (size_t ch = 0; ch < 4; ++ch) ExpectSameVoice(together[ch], separate[ch]);
}

std::vector<int8_t> Ramp(size_t size) {
  std::vector<int8_t> sample(size);
  for (size_t i = 0; i < size; ++i) sample[i] = static_cast<int8_t>(i * 37);
  return sample;
}

TEST(MixerOnePass, CasesThatEndWrapOrStandStill) {
  const std::array<Channel, 4> cases[] = {
      // All looping, different steps.
      {{{Ramp(64), 0, 128, 64, 0, 64, 0, 63},
        {Ramp(100), 10, 483, 100, 20, 80, 7, 40},
        {Ramp(30), 0, 300, 30, 0, 30, 200, -20},
        {Ramp(1000), 5, 64, 1000, 0, 1000, 0, 1}}},
      // Channel 0 and channel 2 end inside the block without a loop.
      {{{Ramp(50), 0, 256, 50, 0, 0, 0, 63},
        {Ramp(64), 0, 128, 64, 0, 64, 0, 30},
        {Ramp(90), 60, 200, 90, 0, 0, 0, 50},
        {Ramp(64), 0, 300, 64, 0, 64, 0, -63}}},
      // A silent channel 0 (End 0), a step of 0, a loop reaching past the end.
      {{{{}, 0, 0x2000, 0, 0, 0, 0, 63},
        {Ramp(10), 3, 0, 10, 0, 0, 0, 20},
        {Ramp(40), 0, 256, 40, 30, 50, 0, 33},
        {Ramp(64), 63, 255, 64, 0, 64, 255, 12}}},
      // Near the top of 16 bits: a position that wraps when stored.
      {{{Ramp(65535), 65530, 966, 65535, 0, 0, 0, 63},
        {Ramp(65535), 65000, 966, 65535, 64000, 1535, 128, 63},
        {Ramp(64), 0, 128, 64, 0, 64, 0, 63},
        {Ramp(64), 0, 128, 64, 0, 64, 0, 63}}},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    ExpectOnePassMatches(cases[i], 328);
    ExpectOnePassMatches(cases[i], 164);
  }
}

TEST(MixerOnePass, RandomChannels) {
  std::mt19937 rng(4);
  for (int round = 0; round < 300; ++round) {
    std::array<Channel, 4> channels;
    for (Channel& c : channels) {
      const size_t size = rng() % 3 == 0 ? rng() % 40 : rng() % 3000;
      c.sample = Ramp(size);
      c.position = static_cast<uint16_t>(rng() % (size + 20));
      c.step = static_cast<uint16_t>(rng() % 1000);
      c.end = static_cast<uint16_t>(rng() % (size + 20));
      c.loop_start = static_cast<uint16_t>(rng() % (size + 10));
      c.loop_length = static_cast<uint16_t>(rng() % 2 ? rng() % (size + 10) : 0);
      c.fraction = static_cast<uint8_t>(rng());
      c.factor = static_cast<int8_t>(rng() % 127 - 63);
    }
    SCOPED_TRACE(round);
    ExpectOnePassMatches(channels, 328);
  }
}

}  // namespace
