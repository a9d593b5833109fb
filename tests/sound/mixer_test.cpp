// The mixing loops: the end of a sample inside a block, loops, the volume
// factor, muting, and samples whose loop reaches past their data.
#include "sound/mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "platform/memory.h"

namespace sound_test {
namespace {

using sound::MixVoice;

std::vector<int8_t> Ramp(size_t n) {
  std::vector<int8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<int8_t>(i * 8);
  return v;
}

MixVoice Voice(const std::vector<int8_t>& sample, uint16_t step = 0x100) {
  MixVoice v;
  v.Sample = sample;
  v.Step = step;
  v.End = static_cast<uint16_t>(sample.size());
  return v;
}

TEST(Mixer, VolumeFactorAndContributions) {
  EXPECT_EQ(sound::VolumeFactor(64, 255), 63);
  EXPECT_EQ(sound::VolumeFactor(64, 0), 0);
  const std::vector<int8_t> extremes = {127, -128};
  std::vector<uint8_t> out(2);
  MixVoice v = Voice(extremes);
  sound::MixFirstChannel(out, v, 63);
  EXPECT_EQ(out, (std::vector<uint8_t>{128 + 31, 128 - 32}));
  MixVoice quiet = Voice(extremes);
  sound::MixFirstChannel(out, quiet, sound::VolumeFactor(64, 0));
  EXPECT_EQ(out, (std::vector<uint8_t>{0x80, 0x80}));
}

TEST(Mixer, ASampleWithoutLoopEndsInsideTheBlock) {
  const std::vector<int8_t> sample(4, 64);
  std::vector<uint8_t> first(8, 0x11);
  MixVoice v = Voice(sample);
  sound::MixFirstChannel(first, v, 32);
  EXPECT_EQ(first, (std::vector<uint8_t>{136, 136, 136, 136, 0x80, 0x80, 0x80, 0x80}));
  EXPECT_EQ(v.End, 0);
  std::vector<uint8_t> added(8, 0x50);
  MixVoice w = Voice(sample);
  sound::MixAddChannel(added, w, 32);
  EXPECT_EQ(added, (std::vector<uint8_t>{0x58, 0x58, 0x58, 0x58, 0x50, 0x50, 0x50, 0x50}));
  EXPECT_EQ(w.End, 0);
  // Silent until a sample is started again.
  std::vector<uint8_t> next(4, 0x11);
  sound::MixFirstChannel(next, v, 32);
  EXPECT_EQ(next, (std::vector<uint8_t>(4, 0x80)));
}

TEST(Mixer, ALoopGoesOnAtItsStartAndKeepsTheFraction) {
  const std::vector<int8_t> sample = Ramp(8);  // 0, 8, 16, ... 56
  MixVoice v = Voice(sample, 0x180);           // 1.5 bytes a sample
  v.LoopStart = 4;
  v.LoopLength = 4;
  std::vector<uint8_t> out(8);
  sound::MixFirstChannel(out, v, 64);  // d = s / 4
  // Positions 0, 1.5, 3, 4.5, 6, 7.5, then 9 wraps to 4 with the .0 kept,
  // 5.5, ...
  const std::vector<uint8_t> expected = {128, 130, 134, 136, 140, 142, 136, 138};
  EXPECT_EQ(out, expected);
  EXPECT_EQ(v.End, 8);
}

// A loop that reaches past the sample's data, or whose end wraps 16 bits,
// plays only the bytes that are there and then stops; nothing beyond the
// sample is read and the block is finished.
TEST(Mixer, LoopsPastTheSampleReadNothingOutsideIt) {
  struct Case {
    const char* name;
    uint16_t end, loop_start, loop_length;
  };
  const Case cases[] = {
      {"loop past the end", 8, 4, 100},
      {"end past the data", 50, 0, 0},
      {"loop start past the data", 8, 20, 30},
      {"loop end wraps 16 bits", 8, 60000, 10000},
  };
  std::vector<int8_t> memory(64, 127);  // what lies behind the sample
  std::fill(memory.begin(), memory.begin() + 8, int8_t{4});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MixVoice v;
    v.Sample = std::span<const int8_t>(memory).first(8);
    v.Step = 0x100;
    v.End = c.end;
    v.LoopStart = c.loop_start;
    v.LoopLength = c.loop_length;
    std::vector<uint8_t> out(328);
    sound::MixFirstChannel(out, v, 64);
    for (uint8_t byte : out) EXPECT_TRUE(byte == 129 || byte == 0x80) << int{byte};
  }
}

// The four steps per output byte as the algorithm states them, with End
// and the loop already inside the sample.
void BytewiseFirst(std::vector<uint8_t>& out, MixVoice& v, int8_t f) {
  for (size_t i = 0; i < out.size(); ++i) {
    bool finished = false;
    while (v.Position >= v.End) {
      v.Position = v.LoopStart;
      if (v.LoopLength == 0) {
        std::fill(out.begin() + i, out.end(), 0x80);
        v.End = 0;
        finished = true;
        break;
      }
      v.End = static_cast<uint16_t>(v.LoopStart + v.LoopLength);
    }
    if (finished) return;
    const int8_t s = v.Sample[v.Position];
    out[i] = static_cast<uint8_t>((static_cast<int16_t>(s * f) >> 8) + 128);
    const unsigned fraction = v.Fraction + (v.Step & 0xFF);
    v.Fraction = static_cast<uint8_t>(fraction);
    v.Position = static_cast<uint16_t>(v.Position + (v.Step >> 8) + (fraction >> 8));
  }
}

TEST(Mixer, StretchesBetweenEndTestsGiveTheBytesOfTheBytewiseLoop) {
  std::mt19937 random(7);
  std::vector<int8_t> sample(3000);
  for (auto& s : sample) s = static_cast<int8_t>(random());
  for (int trial = 0; trial < 300; ++trial) {
    SCOPED_TRACE(trial);
    MixVoice v = Voice(sample, static_cast<uint16_t>(random() % 0x600));
    v.Position = static_cast<uint16_t>(random() % 1000);
    v.Fraction = static_cast<uint8_t>(random());
    v.End = static_cast<uint16_t>(1000 + random() % 2000);
    v.LoopStart = static_cast<uint16_t>(random() % 1000);
    v.LoopLength = trial % 3 ? static_cast<uint16_t>(20 + random() % 900) : 0;
    MixVoice reference = v;
    const int8_t f = static_cast<int8_t>(random() % 64);
    std::vector<uint8_t> ours(328), theirs(328);
    for (int block = 0; block < 20; ++block) {
      sound::MixFirstChannel(ours, v, f);
      BytewiseFirst(theirs, reference, f);
      ASSERT_EQ(ours, theirs) << "block " << block;
      ASSERT_EQ(v.Position, reference.Position);
      ASSERT_EQ(v.Fraction, reference.Fraction);
      ASSERT_EQ(v.End, reference.End);
    }
  }
}

TEST(Mixer, MutedChannelsGiveSilenceAndDropTheirNote) {
  const std::vector<int8_t> sample(400, 64);
  platform::ConventionalMemory memory;
  std::array<sound::ChannelState, 4> channels{};
  for (auto& c : channels) {
    c.Muted = 1;
    c.End = 200;
    c.Step = 0x100;
    c.Volume = 64;
  }
  std::vector<uint8_t> block(164, 0x33);
  sound::MixChannels(channels, 255, memory, 0, block);
  EXPECT_EQ(block, std::vector<uint8_t>(164, 0x80));
  for (const auto& c : channels) EXPECT_EQ(c.End, 0);
  // Unmuted, a channel sounds only from its next sample start.
  for (auto& c : channels) c.Muted = 0;
  sound::MixChannels(channels, 255, memory, 0, block);
  EXPECT_EQ(block, std::vector<uint8_t>(164, 0x80));
}

}  // namespace
}  // namespace sound_test
