// The VGA model: the input status timing, the page registers, the CRTC start
// latch and the DAC.
#include "platform/vga.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "platform/machine.h"
#include "platform/test_machine.h"

namespace {

using platform::Vga;
using platform::VirtualTime;
using platform_test::kSecond;
using platform_test::TestMachine;

VirtualTime DotTime(uint64_t frame, uint64_t line, uint64_t column) {
  return Vga::DotToTime(frame * Vga::kDotsPerFrame + line * Vga::kDotsPerLine + column);
}

bool InRetrace(platform::Machine& machine) {
  return (machine.In8(Vga::kInputStatus) & Vga::kStatusRetrace) != 0;
}

TEST(VgaTiming, RetraceStartsAbout70TimesASecondOfVirtualTime) {
  TestMachine m;
  const VirtualTime first = Vga::NextRetraceStart(0);
  EXPECT_EQ(first, DotTime(0, 412, 0));
  m->AdvanceTo(first - 1);
  EXPECT_EQ(m->vga().retrace_count(), 0u);
  m->AdvanceTo(first);
  EXPECT_EQ(m->vga().retrace_count(), 1u);
  m->AdvanceTo(10 * kSecond);
  EXPECT_EQ(m->vga().retrace_count(), 700u);  // 70.086 Hz
  m->AdvanceTo(100 * kSecond);
  EXPECT_EQ(m->vga().retrace_count(), 7008u);
}

TEST(VgaTiming, StatusBitsFollowTheBeam) {
  struct Case {
    uint64_t line, column;
    uint8_t status;
  };
  const Case cases[] = {
      {0, 0, 0x00},     {0, 639, 0x00},   {0, 640, 0x01}, {0, 799, 0x01},
      {399, 639, 0x00}, {399, 640, 0x01}, {400, 0, 0x01}, {411, 799, 0x01},
      {412, 0, 0x09},   {413, 799, 0x09}, {414, 0, 0x01}, {448, 799, 0x01},
  };
  TestMachine m;
  for (uint64_t frame : {0, 1, 5000}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message()
                   << "frame " << frame << " line " << c.line << " column " << c.column);
      EXPECT_EQ(m->vga().StatusAt(DotTime(frame, c.line, c.column)), c.status);
    }
  }
}

TEST(VgaTiming, PollingAdvancesTheClockToTheBeamsNextEdge) {
  TestMachine m;
  int polls = 0;
  while (!InRetrace(*m)) ++polls;
  // The poll that saw the retrace started was made at its start exactly;
  // the poll itself moved the clock on to the retrace's end.
  EXPECT_EQ(polls, 801);
  EXPECT_EQ(m->now(), DotTime(0, 414, 0));
  while (InRetrace(*m)) {
  }
  // WaitRetrace's pattern, 70 times: out of the retrace, then into the next.
  for (int i = 0; i < 70; ++i) {
    while (InRetrace(*m)) {
    }
    while (!InRetrace(*m)) {
    }
  }
  EXPECT_EQ(m->now(), DotTime(70, 414, 0));
  EXPECT_EQ(m->vga().retrace_count(), 71u);
}

// The beam written out plainly, dot by dot: what the status register reads
// at a dot of the frame, and the dot of the next edge after it (the end of
// a line's picture, the end of a visible line, the retrace's start and end,
// the frame's end).
struct Beam {
  uint8_t status;
  uint64_t next_edge;
};
Beam BeamAt(uint64_t dot) {
  const uint64_t frame_start = dot - dot % Vga::kDotsPerFrame;
  const uint64_t line = (dot - frame_start) / Vga::kDotsPerLine;
  const uint64_t column = dot % Vga::kDotsPerLine;
  const uint64_t line_start = frame_start + line * Vga::kDotsPerLine;
  if (line < 400 && column < 640) return {0x00, line_start + 640};
  if (line < 400) return {0x01, line_start + 800};
  if (line < 412) return {0x01, frame_start + 412 * Vga::kDotsPerLine};
  if (line < 414) return {0x09, frame_start + 414 * Vga::kDotsPerLine};
  return {0x01, frame_start + Vga::kDotsPerFrame};
}

TEST(VgaTiming, EveryPollReadsTheBeamAtItsTimeAndLandsOnTheNextEdge) {
  // Two frames of polls from a time the clock jumped to: power-on, two
  // edges on, into a line's picture, onto an edge, one nanosecond before an
  // edge, the last dot of a frame, thousands of frames on.
  const VirtualTime starts[] = {
      0,
      DotTime(0, 1, 0),  // two edges on from the run read at power-on
      DotTime(0, 3, 100) + 7,
      DotTime(0, 399, 640),
      DotTime(0, 411, 799),
      DotTime(1, 412, 0) - 1,
      DotTime(1, 448, 799),
      DotTime(4000, 200, 639),
  };
  for (VirtualTime start : starts) {
    TestMachine m;
    m->AdvanceTo(start);
    SCOPED_TRACE(testing::Message() << "from " << m->now());
    for (int poll = 0; poll < 1700; ++poll) {
      const VirtualTime t = m->now();
      const Beam beam = BeamAt(Vga::TimeToDot(t));
      ASSERT_EQ(m->In8(Vga::kInputStatus), beam.status) << "poll " << poll << " at " << t;
      ASSERT_EQ(m->now(), Vga::DotToTime(beam.next_edge)) << "poll " << poll << " at " << t;
    }
  }
}

TEST(VgaPages, SegmentSelectPortChoosesTheWritePage) {
  struct Case {
    uint8_t value;
    uint32_t page;
  };
  for (const Case& c : {Case{0x00, 0}, Case{0x01, 1}, Case{0x11, 1}, Case{0x10, 0}}) {
    SCOPED_TRACE(c.value);
    TestMachine m(/*parameters=*/{}, /*start_mode=*/0x13);
    m->Out8(Vga::kSegmentSelect, c.value);
    EXPECT_EQ(m->vga().write_page(), c.page);
    m->vga().FrameWindow()[1234] = 77;
    EXPECT_EQ(m->vga().Page(c.page)[1234], 77);
    EXPECT_EQ(m->vga().Page(1 - c.page)[1234], 0);
  }
}

TEST(VgaPages, SequencerBankRegisterInvertsBitOneOnWrite) {
  struct Case {
    uint8_t written;
    uint8_t stored;
    uint32_t page;
  };
  // The page operation writes p XOR 2, so the register ends up holding p.
  for (const Case& c :
       {Case{0x02, 0x00, 0}, Case{0x03, 0x01, 1}, Case{0x00, 0x02, 0}, Case{0x01, 0x03, 1}}) {
    SCOPED_TRACE(c.written);
    TestMachine m;
    m->Out16(Vga::kSequencerIndex, static_cast<uint16_t>(0x0E | c.written << 8));
    EXPECT_EQ(m->vga().write_page(), c.page);
    m->Out8(Vga::kSequencerIndex, 0x0E);
    EXPECT_EQ(m->In8(Vga::kSequencerData), c.stored);
  }
  TestMachine m;
  m->Out16(Vga::kSequencerIndex, 0x0302);  // another sequencer register: no page change
  EXPECT_EQ(m->vga().write_page(), 0u);
}

TEST(VgaPages, CrtcStartTakesEffectOnlyAtTheRetraceStart) {
  TestMachine m;
  m->Out16(Vga::kCrtcIndex, 0x400C);  // start address high byte
  m->Out16(Vga::kCrtcIndex, 0x000D);  // low byte
  EXPECT_EQ(m->vga().crtc_start(), 0x4000);
  EXPECT_EQ(m->vga().visible_page(), 0u);
  m->AdvanceTo(Vga::NextRetraceStart(0) - 1);
  EXPECT_EQ(m->vga().latched_start(), 0);
  m->AdvanceTo(Vga::NextRetraceStart(0));
  EXPECT_EQ(m->vga().latched_start(), 0x4000);
  EXPECT_EQ(m->vga().visible_page(), 1u);

  // Back to page 0 in the middle of the next frame: page 1 stays on show
  // until the following retrace starts.
  m->AdvanceTo(DotTime(1, 100, 0));
  m->Out16(Vga::kCrtcIndex, 0x000C);
  m->AdvanceTo(DotTime(1, 411, 799));
  EXPECT_EQ(m->vga().visible_page(), 1u);
  m->AdvanceTo(DotTime(1, 412, 0));
  EXPECT_EQ(m->vga().visible_page(), 0u);
}

TEST(VgaPages, VisibleImageRunsFromTheLatchedStartAndWrapsAroundDisplayMemory) {
  struct Case {
    uint16_t start;       // CRTC start address (in units of 4 bytes)
    uint32_t first_page;  // where the image's first byte lies
    uint32_t first_offset;
  };
  // 0x7FF0 * 4 = 0x1FFC0: 64 bytes before the end of the 128 KiB, then on
  // from page 0's first byte. 0xC000 * 4 = 0x30000 wraps to page 1's start.
  for (const Case& c :
       {Case{0x0000, 0, 0}, Case{0x4000, 1, 0}, Case{0x7FF0, 1, 0xFFC0}, Case{0xC000, 1, 0}}) {
    SCOPED_TRACE(c.start);
    TestMachine m;
    for (uint32_t page = 0; page < 2; ++page) {
      auto bytes = m->vga().Page(page);
      for (uint32_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + page);
    }
    m->Out16(Vga::kCrtcIndex, static_cast<uint16_t>(0x0C | (c.start & 0xFF00)));
    m->Out16(Vga::kCrtcIndex, static_cast<uint16_t>(0x0D | (c.start << 8)));
    m->AdvanceTo(Vga::NextRetraceStart(0));
    std::array<uint8_t, Vga::kFrameBytes> image{};
    m->vga().VisibleImage(image);
    for (uint32_t i : {0u, 1u, 63u, 64u, 65u, 63999u}) {
      const uint32_t at = (c.first_page * Vga::kPageSize + c.first_offset + i) % 0x20000;
      EXPECT_EQ(image[i], m->vga().Page(at / Vga::kPageSize)[at % Vga::kPageSize]) << i;
    }
  }
}

TEST(VgaDac, WritesTakeThreeBytesMaskedToSixBits) {
  TestMachine m;
  m->Out8(Vga::kDacWriteIndex, 10);
  for (uint8_t v : {0xFF, 0x40, 0x3F, 1, 2, 3}) m->Out8(Vga::kDacData, v);
  EXPECT_EQ(m->vga().dac()[10], (platform::DacColour{63, 0, 63}));
  EXPECT_EQ(m->vga().dac()[11], (platform::DacColour{1, 2, 3}));
  EXPECT_EQ(m->In8(Vga::kDacWriteIndex), 12);

  // A new index drops a colour that was only partly written.
  const platform::DacColour before = m->vga().dac()[20];
  m->Out8(Vga::kDacWriteIndex, 20);
  m->Out8(Vga::kDacData, 9);
  m->Out8(Vga::kDacData, 9);
  m->Out8(Vga::kDacWriteIndex, 21);
  for (uint8_t v : {4, 5, 6}) m->Out8(Vga::kDacData, v);
  EXPECT_EQ(m->vga().dac()[20], before);
  EXPECT_EQ(m->vga().dac()[21], (platform::DacColour{4, 5, 6}));

  // The index wraps from 255 to 0.
  m->Out8(Vga::kDacWriteIndex, 255);
  for (uint8_t v : {7, 8, 9, 10, 11, 12}) m->Out8(Vga::kDacData, v);
  EXPECT_EQ(m->vga().dac()[255], (platform::DacColour{7, 8, 9}));
  EXPECT_EQ(m->vga().dac()[0], (platform::DacColour{10, 11, 12}));
}

TEST(VgaDac, ReadsGiveThreeBytesPerEntryFromTheReadIndex) {
  TestMachine m;
  m->vga().dac()[10] = {1, 2, 3};
  m->vga().dac()[11] = {4, 5, 6};
  m->vga().dac()[12] = {7, 8, 9};
  m->Out8(Vga::kDacReadIndex, 10);
  std::vector<int> read;
  for (int i = 0; i < 6; ++i) read.push_back(m->In8(Vga::kDacData));
  EXPECT_EQ(read, (std::vector<int>{1, 2, 3, 4, 5, 6}));
  m->Out8(Vga::kDacReadIndex, 10);
  m->In8(Vga::kDacData);
  m->Out8(Vga::kDacReadIndex, 12);  // restarts at red
  EXPECT_EQ(m->In8(Vga::kDacData), 7);
}

}  // namespace
