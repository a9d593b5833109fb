// Animation members made in memory: the delta records the encoder chooses,
// the round trip through the player's decoder, and the members refused.
#include "anim/anim_file.h"

#include <gtest/gtest.h>

#include <numeric>

#include "gfx/animation_decode.h"

namespace introkit {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Screen(uint8_t value = 0) { return Bytes(kAnimationFrameBytes, value); }

// A key frame of gentle stripes: rows of few runs, so its PCX stays small.
Bytes Stripes(uint8_t shift = 0) {
  Bytes screen = Screen();
  for (size_t i = 0; i < screen.size(); ++i)
    screen[i] = static_cast<uint8_t>((i % 320) / 40 + (i / 320) / 25 * 8 + shift);
  return screen;
}

AnimationFrames Frames(std::vector<Bytes> frames) {
  AnimationFrames animation;
  for (size_t i = 0; i < animation.palette.size(); ++i)
    animation.palette[i] = static_cast<uint8_t>(i * 5);
  animation.frames = std::move(frames);
  return animation;
}

TEST(EncodeDelta, UnchangedFrameIsFillerRecordsThenAFinalSkip) {
  const Bytes screen = Stripes();
  const Bytes delta = EncodeDelta(screen, screen);
  // 249 records of skip 255, count 0 and the pixel already there (to 63744),
  // then a skip of 255 onto pixel 63999.
  ASSERT_EQ(delta.size(), 249u * 3 + 1);
  for (size_t r = 0; r < 249; ++r) {
    EXPECT_EQ(delta[3 * r], 255);
    EXPECT_EQ(delta[3 * r + 1], 0);
    EXPECT_EQ(delta[3 * r + 2], screen[256 * r + 255]);
  }
  EXPECT_EQ(delta.back(), 255);
}

struct DeltaCase {
  const char* name;
  std::vector<std::pair<uint32_t, uint8_t>> changes;  // pixel, new value on a screen of 0
  Bytes expected;
};

class EncodeDeltaRecords : public ::testing::TestWithParam<DeltaCase> {};

TEST_P(EncodeDeltaRecords, ChoosesTheFewestRecords) {
  const Bytes from = Screen(0);
  Bytes to = from;
  for (const auto& [pixel, value] : GetParam().changes) to[pixel] = value;
  const Bytes delta = EncodeDelta(from, to);
  EXPECT_EQ(delta, GetParam().expected);
  Bytes played = from;
  const auto end = gfx::ApplyDeltaRecords(delta, played);
  EXPECT_EQ(end.read_index, delta.size());
  EXPECT_EQ(played, to);
}

// Records as skip, count, pixels; most cases change pixels near the end
// only, so their records start with the fillers up to 63744.
Bytes Fillers(size_t count) {
  Bytes out;
  for (size_t r = 0; r < count; ++r) out.insert(out.end(), {255, 0, 0});
  return out;
}
Bytes Then(Bytes head, const Bytes& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EncodeDeltaRecords,
    ::testing::Values(
        // Pixel 0 changes: the frame begins with a skip of 0.
        DeltaCase{"pixel_zero", {{0, 7}}, Then({0, 0, 7}, Then(Fillers(249), {254}))},
        // A gap of two unchanged pixels is rewritten inside the run; one of
        // three starts a new record.
        DeltaCase{"gap_of_two_bridged",
                  {{63900, 1}, {63903, 2}},
                  Then(Fillers(249), {156, 3, 1, 0, 0, 2, 95})},
        DeltaCase{"gap_of_three_split",
                  {{63900, 1}, {63904, 2}},
                  Then(Fillers(249), {156, 0, 1, 3, 0, 2, 94})},
        // The last pixel is written by a run starting one before it.
        DeltaCase{"last_pixel", {{63999, 9}}, Then(Fillers(249), {254, 1, 0, 9})},
        // A run from 63990 to the end covers 10 pixels and ends the frame.
        DeltaCase{"run_to_the_end",
                  {{63990, 1},
                   {63991, 1},
                   {63992, 1},
                   {63993, 1},
                   {63994, 1},
                   {63995, 1},
                   {63996, 1},
                   {63997, 1},
                   {63998, 1},
                   {63999, 1}},
                  Then(Fillers(249), {246, 9, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1})},
        // A run ending on pixel 63998 lands on 63999 and ends the frame.
        DeltaCase{"run_landing_on_the_last_pixel", {{63998, 4}}, Then(Fillers(249), {254, 0, 4})}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EncodeDelta, LongRunsSplitAt256AndKeepTheLastPixel) {
  const Bytes from = Screen(0);
  const Bytes to = Screen(3);  // every pixel changes
  const Bytes delta = EncodeDelta(from, to);
  // 250 records of skip 0 and 256 pixels; the last one reaches pixel 63999.
  ASSERT_EQ(delta.size(), 250u * 258);
  for (size_t r = 0; r < 250; ++r) {
    EXPECT_EQ(delta[258 * r], 0);
    EXPECT_EQ(delta[258 * r + 1], 255);
  }
  Bytes played = from;
  gfx::ApplyDeltaRecords(delta, played);
  EXPECT_EQ(played, to);
}

TEST(EncodeAnimation, DecodesBackToEveryFrameWithTheKeyFramesPalette) {
  Bytes second = Stripes();
  for (uint32_t i = 1000; i < 1400; ++i) second[i] = 200;
  Bytes third = second;
  third[63999] = 77;
  third[12345] = 1;
  const auto animation = Frames({Stripes(), second, third});
  std::string error;
  const auto member = EncodeAnimation(animation, &error);
  ASSERT_TRUE(member) << error;
  EXPECT_EQ((*member)[0], 2);
  const auto decoded = DecodeAnimation(*member, &error);
  ASSERT_TRUE(decoded) << error;
  EXPECT_TRUE(decoded->problems.empty());
  EXPECT_EQ(decoded->frames, animation.frames);
  EXPECT_EQ(decoded->palette[3], uint8_t(15 >> 2));
  EXPECT_EQ(decoded->palette[767], uint8_t((767 * 5 & 0xFF) >> 2));
  EXPECT_EQ(decoded->table.KeyFrameOffset(), 5u + 12);
  EXPECT_EQ(decoded->table.FrameOffsets[1],
            decoded->table.KeyFrameOffset() + decoded->table.KeyFrameSize);
  EXPECT_EQ(decoded->table.FrameOffsets[2],
            decoded->table.FrameOffsets[1] + decoded->table.FrameSizes[1]);
}

TEST(EncodeAnimation, RefusesWhatThePlayerCannotHold) {
  std::string error;
  EXPECT_FALSE(EncodeAnimation(Frames({}), &error));
  EXPECT_FALSE(EncodeAnimation(Frames(std::vector<Bytes>(102, Stripes())), &error));
  EXPECT_NE(error.find("102 frames"), std::string::npos) << error;
  EXPECT_FALSE(EncodeAnimation(Frames({Bytes(100)}), &error));
  // Every pixel a value of C0h and above, alternating: two bytes each.
  Bytes noisy = Screen();
  for (size_t i = 0; i < noisy.size(); ++i) noisy[i] = static_cast<uint8_t>(0xC0 + i % 2);
  EXPECT_FALSE(EncodeAnimation(Frames({noisy}), &error));
  EXPECT_NE(error.find("65535"), std::string::npos) << error;
  // A frame in which every pixel changes needs more than 64001 bytes.
  EXPECT_FALSE(EncodeAnimation(Frames({Stripes(), Stripes(1)}), &error));
  EXPECT_NE(error.find("64001"), std::string::npos) << error;
  EXPECT_TRUE(EncodeAnimation(Frames(std::vector<Bytes>(101, Stripes())), &error)) << error;
}

}  // namespace
}  // namespace introkit
