#include "gfx/animation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "gfx/animation_decode.h"
#include "gfx_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;
using gfx_test::GfxFixture;
using test_support::PcxPicture;

constexpr uint8_t kUntouched = 0xEE;

uint8_t KeyPixel(int x, int y) { return static_cast<uint8_t>((x / 16 + y / 10 * 3) % 60 + 1); }

// A palette unlike the grey ramp of the test pictures: entry i is (i, 2i, 3i)
// in 8 bits before the shift.
Bytes KeyPalette() {
  Bytes palette(768);
  for (size_t i = 0; i < 256; ++i) {
    palette[3 * i] = static_cast<uint8_t>(i);
    palette[3 * i + 1] = static_cast<uint8_t>(2 * i);
    palette[3 * i + 2] = static_cast<uint8_t>(3 * i);
  }
  return palette;
}

Bytes KeyFrame() { return PcxPicture(320, 200, KeyPixel, KeyPalette()); }

void AppendLe(Bytes& out, uint32_t value, size_t bytes) {
  // Bytes past the value's four are zeros.
  for (size_t i = 0; i < bytes; ++i)
    out.push_back(static_cast<uint8_t>(uint64_t{value} >> (8 * i)));
}

// A member laid out in the usual order: count, table, key frame size and
// bytes, then the deltas.
Bytes Member(const Bytes& key, const std::vector<Bytes>& deltas) {
  Bytes out{static_cast<uint8_t>(deltas.size())};
  uint32_t offset = static_cast<uint32_t>(5 + 6 * deltas.size() + key.size());
  for (const Bytes& delta : deltas) {
    AppendLe(out, offset, 4);
    AppendLe(out, static_cast<uint32_t>(delta.size()), 2);
    offset += static_cast<uint32_t>(delta.size());
  }
  AppendLe(out, static_cast<uint32_t>(key.size()), 4);
  out.insert(out.end(), key.begin(), key.end());
  for (const Bytes& delta : deltas) out.insert(out.end(), delta.begin(), delta.end());
  return out;
}

// A delta that writes `pixels` at `at` (below 63744) and then skips to the
// end: one record, fillers of one unchanged pixel every 256, a final skip.
Bytes DeltaAt(uint16_t at, const Bytes& pixels, const Bytes& screen_after) {
  Bytes out;
  uint32_t p = 0;
  while (at - p > 255) {
    out.insert(out.end(), {255, 0, screen_after[p + 255]});
    p += 256;
  }
  out.push_back(static_cast<uint8_t>(at - p));
  out.push_back(static_cast<uint8_t>(pixels.size() - 1));
  out.insert(out.end(), pixels.begin(), pixels.end());
  p = at + static_cast<uint32_t>(pixels.size());
  while (63999 - p > 255) {
    out.insert(out.end(), {255, 0, screen_after[p + 255]});
    p += 256;
  }
  out.push_back(static_cast<uint8_t>(63999 - p));
  return out;
}

Bytes KeyScreen() {
  Bytes screen(64000);
  for (int i = 0; i < 64000; ++i) screen[i] = KeyPixel(i % 320, i / 320);
  return screen;
}

struct AnimationFixture : GfxFixture {
  AnimationFixture() : GfxFixture({.video_card = 0}) {}
  gfx::Animation& animation() { return graphics().animation; }
  int Play(const std::string& name, uint16_t speed = 10) {
    return ExitCodeOf([&] { animation().PlayAnimation(name, speed); });
  }
  std::string Text() { return test_support::TextScreen(*this); }
};

TEST(PlayAnimation, KeyFrameGoesToTheScreenAndItsPaletteStraightToTheDac) {
  AnimationFixture f;
  f.Install({{"KEY.ANI", Member(KeyFrame(), {})}});
  f.FillPage(0, kUntouched);
  auto& palettes = f.graphics().palettes;
  palettes.LoadedPalette.fill(7);
  palettes.WorkPalette.fill(8);
  palettes.FadePalette.fill(9);
  std::vector<platform::DacColour> dac_at_first_retrace;
  const uint64_t start = f.vga().retrace_count();
  f.vga().SetRetraceObserver([&](uint64_t count, auto) {
    if (count == start + 1) dac_at_first_retrace.assign(f.vga().dac().begin(), f.vga().dac().end());
  });
  ASSERT_EQ(f.Play("key.ani"), -1);
  // Entry 255 of (255, 510, 765) mod 256 in 8 bits: 6-bit 63, 63, 63.
  ASSERT_EQ(dac_at_first_retrace.size(), 256u);
  EXPECT_EQ(dac_at_first_retrace[5], (platform::DacColour{1, 2, 3}));
  EXPECT_EQ(dac_at_first_retrace[255], (platform::DacColour{63, 63, 63}));
  EXPECT_EQ(dac_at_first_retrace[100], (platform::DacColour{25, 50, 11}));
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) ASSERT_EQ(f.Pixel(0, x, y), KeyPixel(x, y)) << x << "," << y;
  }
  EXPECT_TRUE(std::all_of(f.Page(0).begin() + 64000, f.Page(0).end(),
                          [](uint8_t b) { return b == kUntouched; }));
  // The palette copies still hold the last picture's palette.
  EXPECT_EQ(palettes.LoadedPalette[0], 7);
  EXPECT_EQ(palettes.WorkPalette[0], 8);
  EXPECT_EQ(palettes.FadePalette[0], 9);
  EXPECT_EQ(f.animation().CurrentFrame, 1);
}

struct TimingCase {
  uint16_t speed;
  size_t deltas;
  uint64_t key_frame_wait;  // retrace starts
  uint64_t delta_wait;
};

class AnimationTiming : public ::testing::TestWithParam<TimingCase> {};

TEST_P(AnimationTiming, KeyFrameWaitsSpeedPlus23AndEachDeltaSpeedMinus1In8Bits) {
  const TimingCase c = GetParam();
  AnimationFixture f;
  // Delta k writes colour 200 + k at pixel 1000 + k: every frame differs.
  Bytes screen = KeyScreen();
  std::vector<Bytes> deltas;
  for (size_t k = 1; k <= c.deltas; ++k) {
    screen[1000 + k] = static_cast<uint8_t>(200 + k);
    deltas.push_back(DeltaAt(static_cast<uint16_t>(1000 + k), {screen[1000 + k]}, screen));
  }
  f.Install({{"T.ANI", Member(KeyFrame(), deltas)}});
  f.FillPage(0, 0);
  std::vector<uint64_t> changes;
  Bytes last(64000, 0);
  f.vga().SetRetraceObserver([&](uint64_t count, auto) {
    Bytes now(f.Page(0).begin(), f.Page(0).begin() + 64000);
    if (now != last) changes.push_back(count);
    last = std::move(now);
  });
  const uint64_t start = f.vga().retrace_count();
  ASSERT_EQ(f.Play("t.ani", c.speed), -1);
  ASSERT_EQ(changes.size(), c.deltas + 1);
  EXPECT_EQ(changes[0], start + 1);  // the key frame, seen at the next retrace
  for (size_t k = 1; k <= c.deltas; ++k)
    EXPECT_EQ(changes[k], start + c.key_frame_wait + (k - 1) * c.delta_wait + 1) << "delta " << k;
  EXPECT_EQ(f.vga().retrace_count() - start, c.key_frame_wait + c.deltas * c.delta_wait);
  EXPECT_EQ(f.Pixel(0, 1000 % 320 + c.deltas, 1000 / 320),
            c.deltas ? 200 + c.deltas : KeyPixel(1000 % 320, 3));
}

INSTANTIATE_TEST_SUITE_P(Speeds, AnimationTiming,
                         ::testing::Values(TimingCase{10, 0, 33, 9}, TimingCase{10, 3, 33, 9},
                                           TimingCase{0, 1, 23, 255},  // a wait of 0 is 255
                                           TimingCase{231, 1, 254, 230},
                                           TimingCase{232, 1, 255, 231},  // 232 + 24 is 0 in 8 bits
                                           TimingCase{266, 1, 33, 9}),    // 266 is 10 in 8 bits
                         [](const auto& info) {
                           return "speed_" + std::to_string(info.param.speed) + "_deltas_" +
                                  std::to_string(info.param.deltas);
                         });

TEST(PlayAnimation, DrawsOnThePageSelectedForWritesAndGivesTheBufferBack) {
  AnimationFixture f;
  f.Install({{"P.ANI", Member(KeyFrame(), {DeltaAt(5, {9, 9}, KeyScreen())})}});
  f.FillPage(0, kUntouched);
  f.FillPage(1, kUntouched);
  f.graphics().display.SetWritePage(1);
  const uint32_t free_before = f.system->runtime.heap.MemAvail();
  ASSERT_EQ(f.Play("p.ani"), -1);
  EXPECT_TRUE(
      std::all_of(f.Page(0).begin(), f.Page(0).end(), [](uint8_t b) { return b == kUntouched; }));
  EXPECT_EQ(f.Pixel(1, 5, 0), 9);
  EXPECT_EQ(f.Pixel(1, 7, 0), KeyPixel(7, 0));
  EXPECT_EQ(f.system->runtime.heap.MemAvail(), free_before);
}

TEST(PlayAnimation, ADeltaWhoseRecordsRunOutReadsOnIntoTheBuffersOlderContents) {
  AnimationFixture f;
  // Delta 1 writes 1, 2, 3 at pixel 10 and ends properly. Delta 2 is the
  // first two bytes of a record only: skip 20, count 0; its pixel byte and
  // everything after come from what delta 1 left in the buffer.
  Bytes screen = KeyScreen();
  const Bytes first = DeltaAt(10, {1, 2, 3}, screen);
  const Bytes second = {20, 0};
  f.Install({{"R.ANI", Member(KeyFrame(), {first, second})}});
  ASSERT_EQ(f.Play("r.ani"), -1);
  // Buffer after delta 2's read: 20, 0, then delta 1's bytes from index 2 on
  // (1, 2, 3, 255, 0, ...): pixel 20 gets 1, then the next record is skip
  // 2, count 3: pixels 23 to 26 get delta 1's bytes 5 to 8.
  EXPECT_EQ(f.Pixel(0, 20, 0), 1);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(f.Pixel(0, 23 + i, 0), first[5 + i]) << i;
  EXPECT_EQ(f.Pixel(0, 10, 0), 1);  // delta 1's pixels stay
}

TEST(PlayAnimation, OffsetsPastTheMembersEndReplayTheBuffer) {
  AnimationFixture f;
  const Bytes first = DeltaAt(10, {1, 2, 3}, KeyScreen());
  Bytes member = Member(KeyFrame(), {first, first});
  member[7] = 0xFF;  // delta 2's offset: far beyond the member
  member[8] = 0xFF;
  f.Install({{"O.ANI", member}});
  ASSERT_EQ(f.Play("o.ani"), -1);
  EXPECT_EQ(f.Pixel(0, 10, 0), 1);
  EXPECT_EQ(f.Pixel(0, 12, 0), 3);
}

TEST(PlayAnimation, RecordsPastTheLastPixelAreDropped) {
  AnimationFixture f;
  // Skip 255 four times with one pixel each (to 1024 ... ), then: a frame
  // that reaches 63743 with fillers, a skip of 255 to 63998 with a run of
  // 200 pixels running far beyond the screen.
  Bytes delta;
  for (int r = 0; r < 249; ++r) delta.insert(delta.end(), {255, 0, 5});
  delta.insert(delta.end(), {254, 199});
  delta.insert(delta.end(), 200, 77);
  f.Install({{"E.ANI", Member(KeyFrame(), {delta})}});
  f.FillPage(0, kUntouched);
  ASSERT_EQ(f.Play("e.ani"), -1);
  EXPECT_EQ(f.Page(0)[63998], 77);
  EXPECT_EQ(f.Page(0)[63999], 77);
  EXPECT_TRUE(std::all_of(f.Page(0).begin() + 64000, f.Page(0).end(),
                          [](uint8_t b) { return b == kUntouched; }));
}

struct RefusalCase {
  const char* name;
  Bytes member;
  const char* line;
};

Bytes WithFrameCount(uint8_t count) {
  Bytes member{count};
  for (int i = 0; i < count; ++i) AppendLe(member, 0, 6);
  AppendLe(member, 1000, 4);
  member.resize(member.size() + 1000, 0);
  return member;
}
Bytes WithKeyFrameSize(uint32_t size) {
  Bytes member{0};
  AppendLe(member, size, 4);
  member.resize(member.size() + std::min<uint32_t>(size, 70000), 0);
  return member;
}
Bytes WithDeltaSize(uint16_t size) {
  Bytes member = Member(KeyFrame(), {Bytes(10, 0)});
  member[5] = static_cast<uint8_t>(size);
  member[6] = static_cast<uint8_t>(size >> 8);
  return member;
}

class AnimationRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(AnimationRefusal, EndsWithAFatalLineAndDrawsNothing) {
  AnimationFixture f;
  f.Install({{"BAD.ANI", GetParam().member}});
  f.FillPage(0, kUntouched);
  EXPECT_EQ(f.Play("bad.ani"), 255);
  EXPECT_NE(f.Text().find(GetParam().line), std::string::npos) << f.Text();
}

INSTANTIATE_TEST_SUITE_P(
    Members, AnimationRefusal,
    ::testing::Values(
        RefusalCase{"frames_101", WithFrameCount(101),
                    "Aborted: (255) Animation has 101 delta frames, at most 100: BAD.ANI"},
        RefusalCase{"delta_64002", WithDeltaSize(64002),
                    "Aborted: (255) Animation frame 1 has 64002 bytes, at most 64001: BAD.ANI"},
        RefusalCase{"key_frame_65536", WithKeyFrameSize(65536),
                    "Aborted: (255) Animation key frame has 65536 bytes, at most 65535: BAD.ANI"},
        RefusalCase{"key_frame_895", WithKeyFrameSize(895),
                    "Aborted: (255) Animation key frame has 895 bytes, at least 896: BAD.ANI"},
        RefusalCase{"empty", Bytes{},
                    "Aborted: (255) Animation key frame has 0 bytes, at least 896: BAD.ANI"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PlayAnimation, AcceptsTheLargestTablesAndBlocks) {
  AnimationFixture f;
  f.Install({{"BIG.ANI", WithFrameCount(100)},
             {"K.ANI", WithKeyFrameSize(65535)},
             {"D.ANI", WithDeltaSize(64001)}});
  EXPECT_EQ(f.Play("big.ani"), -1);
  EXPECT_EQ(f.Play("k.ani"), -1);
  EXPECT_EQ(f.Play("d.ani"), -1);
}

TEST(PlayAnimation, AHeapTooSmallForTheBufferOrTheKeyFrameEndsWith203) {
  for (const uint32_t spare : {64000u, 64008u + 8 + 1000}) {
    SCOPED_TRACE(spare);
    AnimationFixture f;
    f.Install({{"H.ANI", Member(KeyFrame(), {})}});
    auto& heap = f.system->runtime.heap;
    heap.GetMem(heap.MaxAvail() - spare);
    EXPECT_EQ(f.Play("h.ani"), 203);
  }
}

TEST(PlayAnimation, MissingMemberIsTheBanksFatalError) {
  AnimationFixture f;
  f.Install({});
  EXPECT_EQ(f.Play("nothere.ani"), 255);
  EXPECT_NE(f.Text().find("File not found in bank: NOTHERE.ANI"), std::string::npos);
}

// The decoding steps on their own.

TEST(DecodeKeyFramePixels, ARunPastTheRowsEndSpillsAndTheNextRowStartsAtColumn0) {
  Bytes key(128, 0);
  // Row 0: 315 pixels of 1, then a run of 10 of colour 2.
  for (int i = 0; i < 5; ++i) key.insert(key.end(), {0xC0 | 63, 1});
  key.insert(key.end(), {0xC0 | 10, 2});
  Bytes full_row1 = key;
  for (int i = 0; i < 5; ++i) full_row1.insert(full_row1.end(), {0xC0 | 63, 3});
  full_row1.insert(full_row1.end(), {3, 3, 3, 3, 3});
  Bytes screen(64000, kUntouched);
  gfx::DecodeKeyFramePixels(full_row1, screen);
  EXPECT_EQ(screen[314], 1);
  EXPECT_EQ(screen[315], 2);
  EXPECT_EQ(screen[319], 2);
  for (int x = 0; x < 320; ++x) ASSERT_EQ(screen[320 + x], 3) << x;
  EXPECT_EQ(screen[640], kUntouched);  // the data ended after row 1

  Bytes spill_only(64000, kUntouched);
  gfx::DecodeKeyFramePixels(key, spill_only);
  for (int x = 0; x < 5; ++x) EXPECT_EQ(spill_only[320 + x], 2) << x;
  EXPECT_EQ(spill_only[325], kUntouched);
}

TEST(DecodeKeyFramePixels, TheLastRowsSpillIsDropped) {
  Bytes key(128, 0);
  for (int row = 0; row < 200; ++row) {
    for (int i = 0; i < 5; ++i) key.insert(key.end(), {0xC0 | 63, 4});
    key.insert(key.end(), {0xC0 | 63, 4});  // 378 pixels: 58 spill
  }
  Bytes screen(64100, kUntouched);
  gfx::DecodeKeyFramePixels(key, screen);
  EXPECT_EQ(screen[63999], 4);
  EXPECT_EQ(screen[64000], kUntouched);
}

struct DeltaCase {
  const char* name;
  Bytes records;
  size_t read;                         // bytes taken
  std::map<uint32_t, uint8_t> pixels;  // screen changes expected
};

class ApplyDelta : public ::testing::TestWithParam<DeltaCase> {};

TEST_P(ApplyDelta, RecordsAloneDecideWhereTheFrameEnds) {
  Bytes records = GetParam().records;
  records.resize(gfx::kDeltaBufferSize, 0xAB);  // what follows is never a record
  Bytes screen(64000, 0);
  const gfx::DeltaEnd end = gfx::ApplyDeltaRecords(records, screen);
  EXPECT_EQ(end.read_index, GetParam().read);
  EXPECT_FALSE(end.ran_out);
  Bytes expected(64000, 0);
  for (const auto& [at, value] : GetParam().pixels) expected[at] = value;
  EXPECT_EQ(screen, expected);
}

Bytes Then(Bytes head, const Bytes& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

Bytes ToNear(Bytes tail) {  // fillers of pixel 0 up to 63744, then `tail`
  Bytes out;
  for (int r = 0; r < 249; ++r) out.insert(out.end(), {255, 0, 0});
  out.insert(out.end(), tail.begin(), tail.end());
  return out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ApplyDelta,
    ::testing::Values(
        // A skip landing exactly on 63999 ends the frame without a count byte.
        DeltaCase{"final_skip", ToNear({255}), 249 * 3 + 1, {}},
        // A run from 63990 of 10 pixels covers 63990 to 63999 and ends the frame.
        DeltaCase{"run_to_the_end",
                  ToNear({246, 9, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}),
                  249 * 3 + 12,
                  {{63990, 1},
                   {63991, 2},
                   {63992, 3},
                   {63993, 4},
                   {63994, 5},
                   {63995, 6},
                   {63996, 7},
                   {63997, 8},
                   {63998, 9},
                   {63999, 10}}},
        // Pixel 0 is changed by a first skip of 0; a run to odd position 3,
        // single pixels at odd 7 and even 8; then fillers to 63753 and a
        // final skip of 246.
        DeltaCase{"odd_and_single",
                  Then({0, 0, 5, 2, 2, 6, 7, 8, 1, 0, 9, 0, 0, 4}, ToNear({246})),
                  14 + 249 * 3 + 1,
                  {{0, 5}, {3, 6}, {4, 7}, {5, 8}, {7, 9}, {8, 4}}},
        // A skip that overshoots 63999 still takes a count; its pixels fall
        // beyond the screen and are dropped.
        DeltaCase{"overshooting_skip",
                  ToNear({0, 0, 1, 255, 3, 1, 2, 3, 4}),
                  249 * 3 + 3 + 6,
                  {{63744, 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ApplyDeltaRecords, RecordsRunningPastTheBufferEndTheFrameThere) {
  // Zeros are records of skip 0 and one pixel 0: three bytes a pixel, so the
  // 64001 bytes end in the middle of record 21334, before its pixel.
  const Bytes zeros(gfx::kDeltaBufferSize, 0);
  Bytes screen(64000, kUntouched);
  const gfx::DeltaEnd end = gfx::ApplyDeltaRecords(zeros, screen);
  EXPECT_TRUE(end.ran_out);
  EXPECT_EQ(end.read_index, gfx::kDeltaBufferSize);
  EXPECT_EQ(end.position, 21333);
  EXPECT_EQ(screen[21332], 0);
  EXPECT_EQ(screen[21333], kUntouched);
}

}  // namespace
