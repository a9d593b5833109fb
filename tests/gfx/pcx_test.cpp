/*
 * Decodes small PCX pictures built in memory and checks the result byte by byte. Each installs its
 * member in a fresh GfxFixture, then reads it back by LoadPcxPicture into a buffer, by DrawPcxAt
 * onto page 0, or both. Buffers and pages are preset to a known value first, so a pixel left out
 * and a write out of place both show up. Expected pictures are lists of offsets with rows 320
 * apart, which lets one list serve both routes. The last test leaves the fixture out and drives
 * DecodePcxRows from a plain byte source.
 */
#include "gfx/pcx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "gfx/pcx_decode.h"
#include "gfx_fixture.h"

namespace {

using gfx_test::GfxFixture;
using test_support::PcxHeader;
using test_support::PcxMember;
using test_support::PcxPicture;

constexpr size_t kGuard = 4096;
// Pattern gives 1 to 230 and this is 238, so a pixel that was never drawn cannot pass for a drawn
// one.
constexpr uint8_t kUntouched = 0xEE;

// LoadPcxPicture into a target of 64000 bytes followed by guard bytes, all
// preset to kUntouched.
std::vector<uint8_t> Load(GfxFixture& f, const std::string& name) {
  // The decoder is handed the guard bytes as part of its target, so the vector's size does not
  // hold it back: it has to stop at 64000 by itself.
  std::vector<uint8_t> target(64000 + kGuard, kUntouched);
  f.graphics().pictures.LoadPcxPicture(name, target);
  return target;
}

// The result is 1 to 230, never 0, which PlacedPictureChangesExactlyItsRectangle relies on for its
// background. Values from 192 up look like run codes in PCX data, so the pattern covers colours
// that cannot stand as plain bytes: Pattern(30, 0) is 210 + 1 = 211.
uint8_t Pattern(int x, int y) { return static_cast<uint8_t>((x * 7 + y * 3) % 230 + 1); }

TEST(PcxPictures, FullScreenPictureFillsTheTargetAndDrawsTheSameAtTheOrigin) {
  GfxFixture f;
  f.Install({{"FULL.PCX", PcxPicture(320, 200, Pattern)}});
  const auto target = Load(f, "full.pcx");
  f.FillPage(0, kUntouched);
  f.graphics().pictures.DrawPcxAt(0, 0, "full.pcx");
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      ASSERT_EQ(target[y * 320 + x], Pattern(x, y)) << x << "," << y;
      ASSERT_EQ(f.Pixel(0, x, y), Pattern(x, y)) << x << "," << y;
    }
  }
  EXPECT_EQ(std::count(target.begin() + 64000, target.end(), kUntouched), kGuard);
  // A page has 65536 bytes and the screen shows 64000; the 1536 behind them must stay as they
  // were.
  EXPECT_EQ(std::count(f.Page(0).begin() + 64000, f.Page(0).end(), kUntouched), 65536 - 64000);
}

TEST(PcxPictures, PaletteIsShiftedToSixBitsIntoAllThreeCopiesWithoutTouchingTheDac) {
  GfxFixture f;
  // Each component loses its low two bits: 0xFC gives 63, 0x80 gives 32, 0x03 gives 0 and the
  // filler 0x10 gives 4. Entry 767 shows that the last byte is converted too.
  std::vector<uint8_t> palette(768, 0x10);
  palette[0] = 0xFC;
  palette[1] = 0x80;
  palette[2] = 0x03;
  palette[767] = 0xFF;
  f.Install({{"P.PCX", PcxPicture(2, 1, Pattern, palette)}});
  // This is a copy, not a reference, so the comparison after loading is against the old colours.
  const auto dac_before = f.vga().dac();
  Load(f, "P.PCX");
  auto& palettes = f.graphics().palettes;
  EXPECT_EQ(palettes.LoadedPalette[0], 63);
  EXPECT_EQ(palettes.LoadedPalette[1], 32);
  EXPECT_EQ(palettes.LoadedPalette[2], 0);
  EXPECT_EQ(palettes.LoadedPalette[3], 4);
  EXPECT_EQ(palettes.LoadedPalette[767], 63);
  EXPECT_EQ(palettes.WorkPalette, palettes.LoadedPalette);
  EXPECT_EQ(palettes.FadePalette, palettes.LoadedPalette);
  EXPECT_EQ(f.vga().dac(), dac_before);
}

using Pixels = std::vector<std::pair<size_t, uint8_t>>;

// `count` target offsets from `from` on, all of `value`.
Pixels Span(size_t from, size_t count, uint8_t value) {
  Pixels pixels;
  for (size_t i = 0; i < count; ++i) pixels.push_back({from + i, value});
  return pixels;
}
Pixels Join(std::initializer_list<Pixels> parts) {
  Pixels pixels;
  for (const Pixels& part : parts) pixels.insert(pixels.end(), part.begin(), part.end());
  return pixels;
}

// A member with the header's four size fields given apart, then the data.
std::vector<uint8_t> Member(uint16_t last_column, uint16_t last_row, uint16_t width,
                            uint16_t height, const std::vector<uint8_t>& data,
                            const std::vector<uint8_t>& palette = test_support::GreyRampPalette()) {
  auto m = PcxHeader(last_column, last_row, width, height);
  m.insert(m.end(), data.begin(), data.end());
  m.insert(m.end(), palette.begin(), palette.end());
  return m;
}

// Data that fills everything it reaches with colour 9 in runs of 63.
std::vector<uint8_t> Runs(size_t pairs) {
  // 0xFF is a run of 0xFF & 0x3F = 63 pixels, so 100 pairs make 6300 pixels and 4000 pairs make
  // 252000, more than a whole screen.
  std::vector<uint8_t> data;
  for (size_t i = 0; i < pairs; ++i) data.insert(data.end(), {0xFF, 9});
  return data;
}

TEST(PcxPictures, BothDecodersLayOutTheirRowsAsTheHeaderSays) {
  struct Case {
    const char* what;
    std::vector<uint8_t> member;
    // (offset, value) pairs expected in LoadPcxPicture's target, and from
    // the top-left corner of DrawPcxAt at (100, 50) where they differ;
    // every other byte untouched
    Pixels loaded;
    std::optional<Pixels> placed = std::nullopt;
    // the first component of the loaded palette, where a case checks it
    std::optional<uint8_t> first_palette_value = std::nullopt;
  };
  // Five runs of 63 reach column 315 and three single pixels reach 318; the run of 5 then covers
  // 318 to 322, three pixels past the row end. The second row added below is 5 * 63 + 5 = 320
  // pixels, so it starts at 320 and covers those three.
  const std::vector<uint8_t> spill_row = {0xFF, 1, 0xFF, 1, 0xFF, 1,    0xFF, 1,
                                          0xFF, 1, 2,    2, 2,    0xC5, 3};
  std::vector<uint8_t> spill_then_row = spill_row;
  for (int i = 0; i < 5; ++i) spill_then_row.insert(spill_then_row.end(), {0xFF, 4});
  spill_then_row.insert(spill_then_row.end(), {0xC5, 4});
  // Three pixels of 7, then 1500 pairs of C0h C0h: each takes the second byte as its colour and
  // draws nothing, so the first row never fills.
  std::vector<uint8_t> stalled = PcxHeader(319, 199, 320, 200);
  stalled.insert(stalled.end(), {0xC3, 7});
  stalled.insert(stalled.end(), 3000, 0xC0);
  // A run is not cut at the row end, and the next row still starts 320 further on: CCh draws 12
  // pixels in a row of 10, and the second row begins at offset 320. The placed size is the last
  // column and row plus 1, so 1 and 0 mean 2 x 1. In the last case the placed row is 320 wide and
  // five runs reach only 315, so a sixth is drawn whole: 6 * 63 = 378. Its palette of 4s loads as
  // 4 >> 2 = 1 although no row is drawn full-screen.
  const std::vector<Case> cases = {
      {"C0h consumes its colour byte and draws nothing", PcxMember(4, 1, {1, 0xC0, 9, 2, 3, 4}),
       Pixels{{0, 1}, {1, 2}, {2, 3}, {3, 4}}},
      {"a run ending exactly at the row end ends the row", PcxMember(6, 2, {0xC6, 5, 0xC6, 6}),
       Join({Span(0, 6, 5), Span(320, 6, 6)})},
      {"a narrow picture's run spills to the right of it", PcxMember(10, 2, {0xCC, 7, 0xCA, 8}),
       Join({Span(0, 12, 7), Span(320, 10, 8)})},
      {"a 320-wide picture's last run spills into the next row", PcxMember(320, 1, spill_row),
       Join({Span(0, 315, 1), Span(315, 3, 2), Span(318, 5, 3)})},
      {"the spilled pixels of a 320-wide row are overwritten by the next row",
       PcxMember(320, 2, spill_then_row),
       Join({Span(0, 315, 1), Span(315, 3, 2), Span(318, 2, 3), Span(320, 320, 4)})},
      {"a narrower picture leaves the rest of the target", PcxMember(3, 2, {1, 8, 15, 4, 11, 18}),
       Pixels{{0, 1}, {1, 8}, {2, 15}, {320, 4}, {321, 11}, {322, 18}}},
      {"data that stalls in runs of length 0 keeps the pixels before it", stalled, Span(0, 3, 7)},
      // The placed decoder takes its size from offsets 8 and 10, the
      // full-screen one from 12 and 14.
      {"a placed picture is 2 x 1 where the full-screen one is 4 x 2",
       Member(1, 0, 4, 2, {1, 2, 3, 4, 5, 6, 7, 8}),
       Pixels{{0, 1}, {1, 2}, {2, 3}, {3, 4}, {320, 5}, {321, 6}, {322, 7}, {323, 8}},
       Pixels{{0, 1}, {1, 2}}},
      {"a placed picture is 4 x 2 where the full-screen one is 2 x 1",
       Member(3, 1, 2, 1, {1, 2, 3, 4, 5, 6, 7, 8}), Pixels{{0, 1}, {1, 2}},
       Pixels{{0, 1}, {1, 2}, {2, 3}, {3, 4}, {320, 5}, {321, 6}, {322, 7}, {323, 8}}},
      {"a height of 0 draws nothing full-screen; a last row of 0 is one placed row",
       Member(319, 0, 320, 0, Runs(100), std::vector<uint8_t>(768, 4)), Pixels{}, Span(0, 378, 9),
       uint8_t{1}},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GfxFixture f;
    f.Install({{"R.PCX", c.member}});
    const auto target = Load(f, "R.PCX");
    std::vector<uint8_t> expected(target.size(), kUntouched);
    for (auto [offset, value] : c.loaded) expected[offset] = value;
    EXPECT_EQ(target, expected);
    if (c.first_palette_value) {
      EXPECT_EQ(f.graphics().palettes.LoadedPalette[0], *c.first_palette_value);
    }

    f.FillPage(0, kUntouched);
    f.graphics().pictures.DrawPcxAt(100, 50, "R.PCX");
    // value_or returns a temporary; binding it to a const reference keeps it alive to the end of
    // the loop body.
    const Pixels& placed = c.placed.value_or(c.loaded);
    std::vector<uint8_t> screen_expected(65536, kUntouched);
    // The corner is at 50 * 320 + 100 = 16100, so offset 320 of the list lands at 16420, straight
    // below it.
    for (auto [offset, value] : placed) screen_expected[50 * 320 + 100 + offset] = value;
    EXPECT_TRUE(std::equal(screen_expected.begin(), screen_expected.end(), f.Page(0).begin()));
  }
}

TEST(PcxPictures, PlacedPictureChangesExactlyItsRectangle) {
  GfxFixture f;
  f.Install({{"SMALL.PCX", PcxPicture(50, 30, Pattern)}});
  f.FillPage(0, 0);
  f.FillPage(1, 0);
  // Unlike LoadPcxPicture, DrawPcxAt must leave the loaded palette alone.
  const auto loaded_before = f.graphics().palettes.LoadedPalette;
  f.graphics().pictures.DrawPcxAt(100, 50, "small.pcx");
  // 204 rows reach below the 200 visible ones, so a write just under the screen is noticed as
  // well.
  for (int y = 0; y < 204; ++y) {
    for (int x = 0; x < 320 && y * 320 + x < 65536; ++x) {
      const bool inside = x >= 100 && x <= 149 && y >= 50 && y <= 79;
      ASSERT_EQ(f.Pixel(0, x, y), inside ? Pattern(x - 100, y - 50) : 0) << x << "," << y;
    }
  }
  EXPECT_EQ(std::count(f.Page(1).begin(), f.Page(1).end(), 0), 65536);
  EXPECT_EQ(f.graphics().palettes.LoadedPalette, loaded_before);
}

// Only the bytes outside the frame are checked here; what is drawn inside it is left open.
TEST(PcxPictures, PicturesThatDoNotFitNeverWriteOutsideTheFrame) {
  struct Case {
    const char* what;
    std::vector<uint8_t> member;
    uint16_t x, y;  // for DrawPcxAt
  };
  auto member = [](uint16_t last_column, uint16_t last_row, uint16_t width, uint16_t height) {
    auto m = PcxHeader(last_column, last_row, width, height);
    const auto data = Runs(4000);
    m.insert(m.end(), data.begin(), data.end());
    m.insert(m.end(), 768, 0);
    return m;
  };
  // A 50 x 30 picture at (300, 190) would reach column 349 and row 219, past both edges; at (0,
  // 199) only the first of five rows is on the screen, and (0, 200) starts exactly at offset
  // 64000.
  const std::vector<Case> cases = {
      {"wider and higher than the screen", member(399, 299, 400, 300), 0, 0},
      {"all sizes at their largest", member(65535, 65535, 65535, 65535), 0, 0},
      {"placed across the right and bottom edges", member(49, 29, 50, 30), 300, 190},
      {"placed on the last row", member(319, 4, 320, 5), 0, 199},
      {"placed far outside", member(49, 29, 50, 30), 65535, 65535},
      {"placed beyond the last row", member(9, 9, 10, 10), 0, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GfxFixture f;
    f.Install({{"BIG.PCX", c.member}});
    const auto target = Load(f, "BIG.PCX");
    EXPECT_EQ(std::count(target.begin() + 64000, target.end(), kUntouched), kGuard);
    f.FillPage(0, kUntouched);
    f.FillPage(1, kUntouched);
    f.graphics().pictures.DrawPcxAt(c.x, c.y, "BIG.PCX");
    EXPECT_EQ(std::count(f.Page(0).begin() + 64000, f.Page(0).end(), kUntouched), 65536 - 64000);
    EXPECT_EQ(std::count(f.Page(1).begin(), f.Page(1).end(), kUntouched), 65536);
  }
}

// No pixel values are expected: a case passes when both decoders return and the bytes behind the
// frame are unchanged. Some members are shorter than a palette, or even than the header.
TEST(PcxPictures, TruncatedAndStalledDataDecodeWithoutFault) {
  struct Case {
    const char* what;
    std::vector<uint8_t> member;
  };
  std::vector<uint8_t> header_only = PcxHeader(319, 199, 320, 200);
  std::vector<uint8_t> zero_runs = header_only;
  zero_runs.insert(zero_runs.end(), 3000, 0xC0);
  std::vector<uint8_t> zero_runs_after_data = header_only;
  zero_runs_after_data.insert(zero_runs_after_data.end(), {0xC3, 7});
  for (int i = 0; i < 1500; ++i)
    zero_runs_after_data.insert(zero_runs_after_data.end(), {0xC0, 0x55});
  const std::vector<Case> cases = {
      {"empty member", {}},
      {"a few bytes", {0x0A, 5, 1}},
      {"header only", header_only},
      {"header and a little data, no palette",
       [&] {
         // Works on a copy, since other cases use header_only as it is.
         auto m = header_only;
         m.insert(m.end(), {0xC4, 3, 5, 6});
         return m;
       }()},
      {"only runs of length 0", zero_runs},
      {"runs of length 0 after some pixels", zero_runs_after_data},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GfxFixture f;
    f.Install({{"CUT.PCX", c.member}});
    const auto target = Load(f, "CUT.PCX");
    EXPECT_EQ(std::count(target.begin() + 64000, target.end(), kUntouched), kGuard);
    f.FillPage(0, kUntouched);
    f.graphics().pictures.DrawPcxAt(0, 0, "CUT.PCX");
    EXPECT_EQ(std::count(f.Page(0).begin() + 64000, f.Page(0).end(), kUntouched), 65536 - 64000);
  }
}

TEST(DecodePcxRows, RowsFollowTheStrideAndBothStoresAgree) {
  // The eleven bytes include a run of length 0 (C0h 5) and C2h C1h, where C1h is the colour of the
  // run and not a run code of its own.
  const std::vector<uint8_t> data = {0xC3, 1, 2, 0xC0, 5, 0xC7, 3, 4, 0xC2, 0xC1, 9};
  // Rows of 6 pixels start at offsets 3, 11 and 19, which leaves two bytes between one row's end
  // and the next start.
  gfx::PcxRows rows{3, 6, 3, 8};
  std::vector<uint8_t> by_byte(30, kUntouched), by_word(30, kUntouched);
  size_t i = 0;
  // The source starts over after its last byte, so it never runs dry; i goes back to 0 before the
  // second call so that both decode the same bytes.
  gfx::DecodePcxRows([&] { return data[i++ % data.size()]; }, rows, by_byte);
  i = 0;
  gfx::DecodePcxRows([&] { return data[i++ % data.size()]; }, rows, by_word,
                     [](std::span<uint8_t> run, uint8_t value) {
                       gfx::Display::FillRun(run, static_cast<uint16_t>(run.size()), value);
                     });
  EXPECT_EQ(by_byte, by_word);
  // Row 0 from offset 3: 1 1 1 2, then a run of seven 3s past the row end;
  // row 1 from offset 11 overwrites its start: 4, C1h C1h, 9, then 1 1 1;
  // row 2 from offset 19: 2 and seven 3s.
  std::vector<uint8_t> expected(30, kUntouched);
  // Offset 18 is missing because row 1 ends exactly at 17 and nothing spills into the gap.
  const std::vector<std::pair<size_t, uint8_t>> pixels = {
      {3, 1},  {4, 1},     {5, 1},     {6, 2},  {7, 3},  {8, 3},  {9, 3},  {10, 3},
      {11, 4}, {12, 0xC1}, {13, 0xC1}, {14, 9}, {15, 1}, {16, 1}, {17, 1}, {19, 2},
      {20, 3}, {21, 3},    {22, 3},    {23, 3}, {24, 3}, {25, 3}, {26, 3}};
  for (auto [offset, value] : pixels) expected[offset] = value;
  EXPECT_EQ(by_byte, expected);
}

}  // namespace
