/*
 * Drives Display against an emulated VGA and checks page selection, the start into graphics mode,
 * run fills and retrace waits. Each test builds its own GfxFixture, calls Display and then looks
 * at the device side: recorded port writes, page bytes, the DAC, the BIOS mode or the retrace
 * count. Nothing carries over between tests or cases. A port spy is made after the fixture, so the
 * writes of the fixture's own setup stay out of the comparison.
 */
#include "gfx/display.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "gfx_fixture.h"
#include "support/port_spy.h"

namespace {

using gfx_test::GfxFixture;
using platform::Vga;
using test_support::PortWrite;
using test_support::VgaPortSpy;

constexpr std::initializer_list<uint16_t> kPagePorts = {Vga::kSegmentSelect, Vga::kSequencerIndex,
                                                        Vga::kSequencerData, Vga::kCrtcIndex,
                                                        Vga::kCrtcData};

struct PageCase {
  uint8_t card;
  uint8_t page;
  std::vector<PortWrite> write_page;    // what SetWritePage(page) writes
  std::vector<PortWrite> visible_page;  // what SetVisiblePage(page) writes
};

TEST(DisplayPages, EachCardKindWritesItsOwnRegisters) {
  // The CRTC start address counts units of four bytes, so page 1 begins at 65536 / 4 = 0x4000. Its
  // high byte 0x40 goes to register 0x0C and its low byte 0x00 to register 0x0D.
  const std::vector<PortWrite> crtc_page1 = {
      {0x3D4, 0x0C}, {0x3D5, 0x40}, {0x3D4, 0x0D}, {0x3D5, 0x00}};
  const std::vector<PortWrite> crtc_page0 = {
      {0x3D4, 0x0C}, {0x3D5, 0x00}, {0x3D4, 0x0D}, {0x3D5, 0x00}};
  // Card 0 takes the page number as it is in one port. Card 1 needs index 0x0E first, then gets 3
  // for page 1 and 2 for page 0. Page 0x13 would start at 0x13 * 0x4000 = 0x4C000; only 16 bits
  // fit, so the high byte sent is 0xC0. The other card values must touch none of the watched
  // ports.
  const std::vector<PageCase> cases = {
      {0, 1, {{0x3CD, 0x01}}, crtc_page1},
      {0, 0, {{0x3CD, 0x00}}, crtc_page0},
      {0, 0x13, {{0x3CD, 0x13}}, {{0x3D4, 0x0C}, {0x3D5, 0xC0}, {0x3D4, 0x0D}, {0x3D5, 0x00}}},
      {1, 1, {{0x3C4, 0x0E}, {0x3C5, 0x03}}, crtc_page1},
      {1, 0, {{0x3C4, 0x0E}, {0x3C5, 0x02}}, crtc_page0},
      {2, 1, {}, {}},
      {3, 1, {}, {}},
      {255, 1, {}, {}},
  };
  for (const PageCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "card " << int{c.card} << " page " << int{c.page});
    GfxFixture f({.video_card = c.card});
    VgaPortSpy spy(*f.machine, kPagePorts);
    f.graphics().display.SetWritePage(c.page);
    EXPECT_EQ(spy.writes, c.write_page);
    // Without this the write-page bytes would be counted among those of SetVisiblePage.
    spy.writes.clear();
    f.graphics().display.SetVisiblePage(c.page);
    EXPECT_EQ(spy.writes, c.visible_page);
  }
}

TEST(DisplayPages, PageOneIsWrittenAndShownOnTwoPageCards) {
  for (uint8_t card : {0, 1}) {
    SCOPED_TRACE(testing::Message() << "card " << int{card});
    GfxFixture f({.video_card = card});
    auto& display = f.graphics().display;
    display.SetWritePage(1);
    EXPECT_EQ(f.vga().write_page(), 1u);
    // Screen() reaches whichever page is selected for writing, so this byte must land on page 1
    // while the same offset on page 0 stays 0.
    display.Screen()[5] = 0x42;
    EXPECT_EQ(f.Page(1)[5], 0x42);
    EXPECT_EQ(f.Page(0)[5], 0);
    display.SetVisiblePage(1);
    // A count of 2 waits for exactly one retrace start. A count of 1 waits for none, and the old
    // start address could still be in force at the check below.
    display.WaitRetrace(2);  // the start address is latched at a retrace
    EXPECT_EQ(f.vga().visible_page(), 1u);
    display.SetWritePage(0);
    EXPECT_EQ(f.vga().write_page(), 0u);
  }
}

TEST(StartVideo, WithoutTheRunSwitchEndsWith255AndLeavesTheMode) {
  // "-NORUN" holds the letters of the switch but is not the switch, so a search for a mere
  // substring would fail here.
  GfxFixture f({}, 512, platform::VideoBios::kTextMode, {"-NORUN"});
  // 0xB8000 is the top left text cell. Setting a mode would clear it, so the surviving 'Q' shows
  // that the screen was not touched.
  f.machine->memory().Write8(0xB8000, 'Q');
  EXPECT_EQ(f.ExitCodeOf([&] { f.graphics().display.StartVideo(); }), 255);
  EXPECT_EQ(f.machine->video_bios().GetMode(), platform::VideoBios::kTextMode);
  EXPECT_EQ(f.machine->video_bios().TextCharacter(0, 0), 'Q');
}

TEST(StartVideo, TheSwitchMatchesInAnyCase) {
  GfxFixture f({}, 512, platform::VideoBios::kTextMode, {"-rUn"});
  // ExitCodeOf gives -1 when the call returns normally instead of ending the program.
  EXPECT_EQ(f.ExitCodeOf([&] { f.graphics().display.StartVideo(); }), -1);
  EXPECT_EQ(f.machine->video_bios().GetMode(), platform::VideoBios::kGraphicsMode);
}

TEST(StartVideo, InMode13hClearsBothPagesAndKeepsTheDac) {
  GfxFixture f({.video_card = 0});
  f.FillPage(0, 0x11);
  f.FillPage(1, 0x22);
  // Entry 7 is a marker: a mode set would load the default colours over it.
  f.vga().dac()[7] = {1, 2, 3};
  // Both selections are moved to page 1 first, so the zeros checked at the end prove that
  // StartVideo itself goes back to page 0.
  f.graphics().display.SetWritePage(1);
  f.graphics().display.SetVisiblePage(1);
  f.graphics().display.StartVideo();
  for (uint32_t page : {0u, 1u}) {
    const auto bytes = f.Page(page);
    EXPECT_EQ(std::count(bytes.begin(), bytes.begin() + 64000, 0), 64000) << "page " << page;
  }
  EXPECT_EQ(f.vga().dac()[7], (platform::DacColour{1, 2, 3}));
  EXPECT_EQ(f.vga().write_page(), 0u);
  EXPECT_EQ(f.vga().crtc_start(), 0);
}

TEST(StartVideo, SinglePageCardClearsOnlyThePageItWrites) {
  GfxFixture f({.video_card = 2});
  f.FillPage(0, 0x11);
  f.FillPage(1, 0x22);
  f.graphics().display.StartVideo();
  EXPECT_EQ(std::count(f.Page(0).begin(), f.Page(0).begin() + 64000, 0), 64000);
  // With no page register to write, the card's page 1 cannot be reached, and all 65536 bytes must
  // keep their fill.
  EXPECT_EQ(std::count(f.Page(1).begin(), f.Page(1).end(), 0x22), 65536);
}

TEST(StartVideo, FromAnotherModeSetsMode13hWithTheDefaultColours) {
  GfxFixture f({}, 512, platform::VideoBios::kTextMode);
  f.FillPage(1, 0x22);
  f.graphics().display.StartVideo();
  EXPECT_EQ(f.machine->video_bios().GetMode(), platform::VideoBios::kGraphicsMode);
  EXPECT_EQ(f.vga().dac(), platform::VideoBios::DefaultPalette());
  // On this path the whole 65536 bytes of page 1 must be cleared, not just the 64000 that hold
  // pixels.
  EXPECT_EQ(std::count(f.Page(1).begin(), f.Page(1).end(), 0), 65536);
  EXPECT_EQ(f.vga().write_page(), 0u);
}

TEST(FillRun, WritesExactlyCountBytesAndNothingPastTheTarget) {
  struct Case {
    size_t target_size;
    uint16_t count;
    size_t expected;
  };
  // Covers odd, even, single and zero counts, then counts larger than the target: 9 into 7 bytes
  // writes 7, and 65535 into 8 writes 8.
  for (const Case c : {Case{16, 5, 5}, Case{16, 6, 6}, Case{16, 1, 1}, Case{16, 0, 0},
                       Case{7, 9, 7}, Case{8, 65535, 8}}) {
    SCOPED_TRACE(testing::Message() << "count " << c.count << " into " << c.target_size);
    // The buffer is larger than the largest target, so bytes written past the span show up as lost
    // 0xEE values.
    std::vector<uint8_t> buffer(32, 0xEE);
    gfx::Display::FillRun(std::span<uint8_t>(buffer).first(c.target_size), c.count, 0x5A);
    EXPECT_EQ(std::count(buffer.begin(), buffer.begin() + c.expected, 0x5A), c.expected);
    EXPECT_EQ(std::count(buffer.begin() + c.expected, buffer.end(), 0xEE), 32 - c.expected);
  }
}

TEST(WaitRetrace, WaitsForCountMinusOneRetraceStartsIn8Bits) {
  // The number of starts is count - 1 taken in 8 bits, so 0 becomes 255 starts, the longest wait,
  // and 1 becomes none.
  for (const auto& [count, starts] :
       std::vector<std::pair<uint8_t, uint64_t>>{{1, 0}, {2, 1}, {34, 33}, {0, 255}, {255, 254}}) {
    SCOPED_TRACE(testing::Message() << "count " << int{count});
    GfxFixture f;
    f.machine->AdvanceTo(1000);  // somewhere in the visible part of a frame
    const uint64_t before = f.vga().retrace_count();
    f.graphics().display.WaitRetrace(count);
    EXPECT_EQ(f.vga().retrace_count() - before, starts);
    // With no start to wait for, the call may return anywhere in the frame, so the retrace bit is
    // checked just for the other counts.
    if (starts > 0) {
      // It returns at the start of the retrace, with the retrace bit still set.
      EXPECT_NE(f.vga().StatusAt(f.machine->now() - 1) & Vga::kStatusRetrace, 0);
    }
  }
}

}  // namespace
