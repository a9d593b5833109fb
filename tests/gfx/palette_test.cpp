/*
 * Checks how palettes reach the DAC, how grey mode changes them and how a fade runs. Palettes are
 * 768 bytes, three for each of 256 entries, and the tests compare them with the DAC read back in
 * that same layout. Three shared copies matter: LoadedPalette is what gets shown, WorkPalette is
 * where a fade starts, and FadePalette holds the fade's progress. Port spies and a retrace
 * observer, attached before the call under test, show the number and timing of the loads.
 */
#include "gfx/palette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "gfx_fixture.h"
#include "support/port_spy.h"

namespace {

using gfx_test::GfxFixture;
using platform::Vga;
using test_support::VgaPortSpy;

// A palette with distinct colours: entry i is (i % 64, (i * 3) % 64, (i * 7) % 64).
gfx::Palette Colours() {
  gfx::Palette p{};
  for (size_t i = 0; i < 256; ++i) {
    // The remainder keeps components in the DAC's 6-bit range, so they read back unchanged. Entry
    // 10 becomes 10, 30, 6.
    p[i * 3] = static_cast<uint8_t>(i % 64);
    p[i * 3 + 1] = static_cast<uint8_t>((i * 3) % 64);
    p[i * 3 + 2] = static_cast<uint8_t>((i * 7) % 64);
  }
  return p;
}

gfx::Palette DacAsPalette(GfxFixture& f) {
  gfx::Palette p{};
  for (size_t i = 0; i < 256; ++i) {
    p[i * 3] = f.vga().dac()[i].red;
    p[i * 3 + 1] = f.vga().dac()[i].green;
    p[i * 3 + 2] = f.vga().dac()[i].blue;
  }
  return p;
}

// The DAC steps its own index after every three data bytes, so a full load sets index 0 once.
// Counting those writes counts loads, not bytes.
size_t DacLoads(const VgaPortSpy& spy) {
  return static_cast<size_t>(std::count_if(spy.writes.begin(), spy.writes.end(), [](const auto& w) {
    return w.port == Vga::kDacWriteIndex && w.value == 0;
  }));
}

TEST(WriteDac, BothPacingsSendTheSameBytesFromTheStartOfARetrace) {
  std::vector<std::vector<test_support::PortWrite>> sent;
  for (uint8_t slow : {0, 1}) {
    SCOPED_TRACE(testing::Message() << "SlowDacWrites " << int{slow});
    GfxFixture f({.slow_dac_writes = slow});
    f.machine->AdvanceTo(5000);
    platform::VirtualTime last_start = 0;
    // Keeps the time of the latest retrace start, against which the time of each port write is
    // measured below.
    f.vga().SetRetraceObserver([&](uint64_t, platform::VirtualTime when) { last_start = when; });
    VgaPortSpy spy(*f.machine, {Vga::kDacWriteIndex, Vga::kDacData});
    const gfx::Palette colours = Colours();
    f.graphics().palettes.WriteDac(colours);

    EXPECT_EQ(DacAsPalette(f), colours);
    // One index write and 256 * 3 = 768 data writes.
    ASSERT_EQ(spy.writes.size(), 769u);
    EXPECT_EQ(spy.writes[0].port, Vga::kDacWriteIndex);
    EXPECT_EQ(spy.writes[0].value, 0);
    // Every byte goes out inside the retrace that had just started.
    ASSERT_NE(last_start, 0u);
    for (const auto& w : spy.writes) {
      EXPECT_GE(w.when, last_start);
      // The window allowed for the whole load is three scan lines from the retrace start.
      EXPECT_LT(w.when, last_start + Vga::DotToTime(3 * Vga::kDotsPerLine));
    }
    sent.push_back(spy.writes);
  }
  EXPECT_EQ(sent[0], sent[1]);
}

TEST(ShowLoadedPalette, GreyModeTurnsTheDacAndAllThreeCopiesGreyExceptEntry255) {
  GfxFixture f({.grey_palette = 1});
  auto& palettes = f.graphics().palettes;
  palettes.LoadedPalette = Colours();
  // Bytes 765 to 767 are entry 255. Its three components differ, so turning it grey would be
  // noticed.
  palettes.LoadedPalette[765] = 40;
  palettes.LoadedPalette[766] = 2;
  palettes.LoadedPalette[767] = 9;
  palettes.ShowLoadedPalette();

  const gfx::Palette dac = DacAsPalette(f);
  // Stops at entry 254, since the last entry must keep its colour.
  for (size_t i = 0; i < 255; ++i) {
    SCOPED_TRACE(testing::Message() << "entry " << i);
    EXPECT_EQ(dac[i * 3], dac[i * 3 + 1]);
    EXPECT_EQ(dac[i * 3], dac[i * 3 + 2]);
  }
  // Entry 100 starts as 36, 44, 60, so its grey cannot be 0.
  EXPECT_NE(dac[3 * 100], 0);  // a coloured entry became a grey, not black
  EXPECT_EQ(dac[765], 40);
  EXPECT_EQ(dac[766], 2);
  EXPECT_EQ(dac[767], 9);
  EXPECT_EQ(palettes.LoadedPalette, dac);
  EXPECT_EQ(palettes.WorkPalette, dac);
  EXPECT_EQ(palettes.FadePalette, dac);
}

TEST(ShowLoadedPalette, ColourModeLeavesTheOtherCopiesAsTheLoaderLeftThem) {
  // Just the value 1 selects grey; 2 and 255 must behave like 0.
  for (uint8_t grey : {0, 2, 255}) {
    SCOPED_TRACE(testing::Message() << "GreyPalette " << int{grey});
    GfxFixture f({.grey_palette = grey});
    auto& palettes = f.graphics().palettes;
    palettes.LoadedPalette = Colours();
    // The fills 7 and 9 are markers that show whether either copy was written.
    palettes.WorkPalette.fill(7);
    palettes.FadePalette.fill(9);
    palettes.ShowLoadedPalette();
    EXPECT_EQ(DacAsPalette(f), Colours());
    EXPECT_EQ(palettes.LoadedPalette, Colours());
    EXPECT_EQ(std::count(palettes.WorkPalette.begin(), palettes.WorkPalette.end(), 7), 768);
    EXPECT_EQ(std::count(palettes.FadePalette.begin(), palettes.FadePalette.end(), 9), 768);
  }
}

TEST(FadeToBlack, TakesBrightestComponentPlusOneStepsAndTurnsTheMusicDown) {
  struct Case {
    uint8_t brightest;
    uint8_t volume_before;
    uint8_t volume_after;
  };
  // Each step takes 10 off the volume as long as it is above 10. Brightest 1 gives two steps, 255
  // to 235; brightest 24 gives 25 steps and ends at 5, where it stays for 63 as well. A volume of
  // 10 is left alone and 11 drops to 1.
  for (const Case c :
       {Case{0, 255, 245}, Case{1, 255, 235}, Case{9, 255, 155}, Case{23, 255, 15},
        Case{24, 255, 5}, Case{63, 255, 5}, Case{5, 10, 10}, Case{5, 11, 1}, Case{0, 0, 0}}) {
    SCOPED_TRACE(testing::Message()
                 << "brightest " << int{c.brightest} << " volume " << int{c.volume_before});
    GfxFixture f;
    auto& palettes = f.graphics().palettes;
    palettes.WorkPalette.fill(0);
    // The remainder never exceeds the brightest value, and setting byte 400 afterwards makes sure
    // that value is really present.
    for (size_t i = 0; i < 768; i += 5)
      palettes.WorkPalette[i] = static_cast<uint8_t>(i % (c.brightest + 1));
    palettes.WorkPalette[400] = c.brightest;
    const gfx::Palette work = palettes.WorkPalette;
    palettes.FadePalette.fill(63);  // the fade starts from WorkPalette, not from here
    // This colour is in the DAC alone. Even with an all-black WorkPalette the single step must
    // load the full palette to clear it.
    f.vga().dac()[253] = {30, 0, 0};
    f.system->sound.output.MasterVolume = c.volume_before;

    VgaPortSpy spy(*f.machine, {Vga::kDacWriteIndex, Vga::kDacData});
    const uint64_t retraces = f.vga().retrace_count();
    palettes.FadeToBlack();

    EXPECT_EQ(DacLoads(spy), size_t{c.brightest} + 1);
    // One retrace start for each load, so the fade's length follows directly from the brightest
    // component.
    EXPECT_EQ(f.vga().retrace_count() - retraces, size_t{c.brightest} + 1);
    EXPECT_EQ(f.system->sound.output.MasterVolume, c.volume_after);
    EXPECT_EQ(DacAsPalette(f), gfx::Palette{});
    EXPECT_EQ(palettes.FadePalette, gfx::Palette{});
    // The fade works on FadePalette, and WorkPalette must come out unchanged.
    EXPECT_EQ(palettes.WorkPalette, work);
  }
}

TEST(FadeToBlack, EachStepLowersEveryLitComponentByOne) {
  GfxFixture f;
  auto& palettes = f.graphics().palettes;
  palettes.WorkPalette.fill(0);
  palettes.WorkPalette[0] = 3;
  palettes.WorkPalette[1] = 1;
  palettes.WorkPalette[767] = 2;
  std::vector<std::array<uint8_t, 3>> seen;
  // Gives the first sample a known value, because it is taken before the fade has sent anything.
  f.vga().dac().fill({});
  f.vga().SetRetraceObserver([&](uint64_t, platform::VirtualTime) {
    seen.push_back({f.vga().dac()[0].red, f.vga().dac()[0].green, f.vga().dac()[255].blue});
  });
  palettes.FadeToBlack();
  // At each retrace start the DAC still holds the previous step.
  const std::vector<std::array<uint8_t, 3>> expected = {{0, 0, 0}, {2, 0, 1}, {1, 0, 0}, {0, 0, 0}};
  // A brightest component of 3 gives four steps. Red goes 3, 2, 1, 0, green 1, 0 and blue 2, 1, 0;
  // a component at 0 stays there. The fourth load repeats black and is not sampled, since no
  // further retrace follows.
  EXPECT_EQ(seen, expected);
}

}  // namespace
