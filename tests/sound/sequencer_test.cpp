// The sequencer over a loaded module: steps per rate, row timing and speed,
// the song position effects, volume slides, portamento, notes and samples
// on their own, and the slides that would leave the step undefined.
#include <gtest/gtest.h>

#include "sound/music_module.h"
#include "sound_fixture.h"

namespace sound_test {
namespace {

namespace fmt = sound::format;
using test_support::TestModule;
using test_support::TestSample;

using Song = PlayingSong;

// Sample 1 is 64 bytes long with volume 40, sample 2 is 32 bytes with volume 50. Length and volume
// both differ, so a channel's End and Volume tell which sample it took.
TestModule TwoSamples() {
  TestModule m;
  m.samples = {TestSample{std::vector<int8_t>(64, 16), 40},
               TestSample{std::vector<int8_t>(32, 32), 50}};
  return m;
}

TEST(Sequencer, StepTableAndConstantForBothRates) {
  struct Case {
    uint16_t rate;
    uint16_t lowest, zero, highest;
    uint32_t k;
  };
  // Steps are 8.8 fixed point, so 128 advances half a sample byte per output byte. Halving the
  // rate doubles each step. The highest entry is the zero entry times the last ratio, cut to an
  // integer: 128 * 3.776 = 483.3 gives 483.
  for (const Case& c : {Case{16393, 64, 128, 483, 54754}, Case{8196, 128, 256, 966, 109515}}) {
    SCOPED_TRACE(c.rate);
    Song s(TestModule{}, c.rate);
    EXPECT_EQ(s.sequencer().StepTable[0], c.lowest);
    EXPECT_EQ(s.sequencer().StepTable[12], c.zero);
    EXPECT_EQ(s.sequencer().StepTable[35], c.highest);
    EXPECT_EQ(s.sequencer().Song.PeriodStepConstant, c.k);
  }
  Song s(TestModule{});
  // The division truncates: 54754 / 428 is 127.9. A pitch worked out from a period can therefore
  // be one below the table's step for the same note.
  EXPECT_EQ(s.sequencer().StepForPeriod(428), 127);  // against 128 in the table
  EXPECT_DOUBLE_EQ(sound::NoteRatioTable[13 + 12], 2.118);
  EXPECT_DOUBLE_EQ(sound::NoteRatioTable[23 + 12], 3.776);
}

TEST(Sequencer, RowsLastSpeedTicksAndASpeedChangeCountsForItsOwnRow) {
  struct Case {
    const char* name;
    uint8_t effect, parameter;
    int row_ticks;
  };
  for (const Case& c : {Case{"speed 6", 0, 0, 6}, Case{"F03", 15, 3, 3}, Case{"F00", 15, 0, 256}}) {
    SCOPED_TRACE(c.name);
    TestModule m;
    // The speed effect sits on channel 2, yet it sets the length of the row for the whole song.
    m.At(0, 0, 2) = fmt::Cell{0, 0, c.effect, c.parameter};
    Song s(m);
    s.Ticks(1);  // the first block processes row 0
    // RowOffset already points at the following row once a row has been processed; a row is 16
    // bytes, four channels of four-byte cells.
    EXPECT_EQ(s.Row(), 16);
    // With F03, ticks 1 to 3 belong to row 0 and tick 4 processes row 1. A parameter of 0 lasts
    // 256 ticks, not none.
    s.Ticks(c.row_ticks - 1);
    EXPECT_EQ(s.Row(), 16);
    s.Ticks(1);
    EXPECT_EQ(s.Row(), 32);
  }
}

TEST(Sequencer, PositionJumpAndPatternBreakChooseTheNextRow) {
  struct Case {
    const char* name;
    uint8_t song_length, position, effect, parameter, row;
    uint8_t next_position;
  };
  // A jump target outside the song goes to position 0, and so does a break in the last entry.
  const Case cases[] = {
      {"B05 in a song of 4", 4, 0, 11, 5, 0, 0},
      {"B05 in a song of 8", 8, 0, 11, 5, 0, 5},
      {"B00", 8, 0, 11, 0, 0, 0},
      {"D in row 10", 4, 0, 13, 0, 10, 1},
      {"D in the last entry", 4, 3, 13, 0, 10, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestModule m;
    m.song_length = c.song_length;
    // Eight order entries share four patterns, so position 5 plays pattern 1 and its rows start at
    // offset 1024.
    for (uint8_t k = 0; k < 8; ++k) m.orders[k] = k % 4;
    m.patterns.resize(4);
    m.At(c.position % 4, c.row, 1) = fmt::Cell{0, 0, c.effect, c.parameter};
    Song s(m);
    s.sequencer().Song.OrderPosition = c.position;
    // The offset counts from the first pattern, not from the current one, so it has to agree with
    // OrderPosition: position 3, row 10 is 3 * 1024 + 160 = 3232.
    s.sequencer().Song.RowOffset = static_cast<uint16_t>((c.position % 4) * 1024 + c.row * 16);
    s.Ticks(1);
    EXPECT_EQ(s.sequencer().Song.OrderPosition, c.next_position);
    EXPECT_EQ(s.Row(), (c.next_position % 4) * 1024);
  }
}

TEST(Sequencer, VolumeSlidesStopAt64AndAt0) {
  struct Case {
    const char* name;
    uint8_t start, parameter;
    std::vector<uint8_t> volumes;  // after each later tick
  };
  // The high digit of the parameter slides up and wins over the low one. The last case expects 0
  // from a start of 80 sliding down by 1, neither 79 nor 64.
  const Case cases[] = {
      {"up 3, the 5 ignored", 10, 0x35, {13, 16, 19}},
      {"down 5", 20, 0x05, {15, 10, 5}},
      {"up from 62", 62, 0x30, {64, 64}},
      {"down from 2", 2, 0x05, {0, 0}},
      {"down from above 64", 80, 0x01, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestModule m = TwoSamples();
    m.At(0, 0, 0) = fmt::Cell{428, 1, 12, c.start};
    m.At(0, 1, 0) = fmt::Cell{0, 0, 10, c.parameter};
    Song s(m);
    // The tick that processes row 1 does not slide yet, so the first listed volume belongs to the
    // tick after it. Row 1 has five such ticks, which limits how long a list can be.
    s.Ticks(7);  // row 0, five ticks, row 1
    for (uint8_t volume : c.volumes) {
      s.Ticks(1);
      EXPECT_EQ(s.Channel(0).Volume, volume);
    }
  }
}

TEST(Sequencer, TonePortamentoMovesToTheNoteAndStopsOnIt) {
  TestModule m = TwoSamples();
  m.At(0, 0, 0) = fmt::Cell{428, 1, 0, 0};
  m.At(0, 1, 0) = fmt::Cell{214, 0, 3, 100};
  Song s(m);
  s.Ticks(7);
  EXPECT_EQ(s.Channel(0).Period, 428);  // the row itself does not change the pitch
  EXPECT_EQ(s.Channel(0).TargetPeriod, 214);
  // The third step would reach 128, past the target, so the period is held at 214 and stays there.
  for (uint16_t period : {328, 228, 214, 214}) {
    s.Ticks(1);
    EXPECT_EQ(s.Channel(0).Period, period);
    // During the slide the step comes from the truncating division, not from StepTable: 54754 /
    // 214 gives 255.
    EXPECT_EQ(s.Channel(0).Step, 54754 / period);
  }
}

TEST(Sequencer, ANoteAloneChangesThePitchAndASampleAloneRestartsIt) {
  TestModule m = TwoSamples();
  m.At(0, 0, 0) = fmt::Cell{428, 1, 0, 0};
  m.At(0, 1, 0) = fmt::Cell{214, 0, 0, 0};  // note, no sample
  m.At(0, 2, 0) = fmt::Cell{0, 2, 0, 0};    // sample, no note
  Song s(m);
  s.Ticks(1);
  // No mixer runs in this test, so only the sequencer can move Position. The value 20 marks
  // whether the next row restarts the sample.
  s.Channel(0).Position = 20;
  s.Ticks(6);
  EXPECT_EQ(s.Channel(0).Position, 20);
  EXPECT_EQ(s.Channel(0).Step, s.sequencer().StepTable[12 + 12]);
  EXPECT_EQ(s.Channel(0).Volume, 40);
  s.Ticks(6);
  EXPECT_EQ(s.Channel(0).Position, 0);
  // The pitch of the earlier note stays when only a sample is given; position, volume and end come
  // from sample 2.
  EXPECT_EQ(s.Channel(0).Step, s.sequencer().StepTable[12 + 12]);
  EXPECT_EQ(s.Channel(0).Volume, 50);
  EXPECT_EQ(s.Channel(0).End, 32);
}

// A slide may carry the period to 0 or 1; the step stays defined and in 16
// bits: the period is limited for the division.
TEST(Sequencer, ASlideToPeriodZeroKeepsTheStepDefined) {
  struct Case {
    uint16_t rate;
    uint16_t step;
  };
  // The smallest divisor is the one whose quotient still fits 16 bits. At 16393 that is 1, giving
  // 54754; at 8196, 109515 / 1 is too large, so 2 is used and gives 54757.
  for (const Case& c : {Case{16393, 54754}, Case{8196, 54757}}) {
    SCOPED_TRACE(c.rate);
    TestModule m = TwoSamples();
    m.At(0, 0, 0) = fmt::Cell{120, 1, 1, 60};  // down 60 a tick from 120
    Song s(m, c.rate);
    s.Ticks(3);
    EXPECT_EQ(s.Channel(0).Period, 0);
    EXPECT_EQ(s.Channel(0).Step, c.step);
    s.Channel(0).Period = 1;
    // The slide effect is still active on this row; speed 0 keeps the period at 1 for the tick
    // under test.
    s.Channel(0).SlideSpeed = 0;
    s.Ticks(1);
    EXPECT_EQ(s.Channel(0).Step, c.step);
  }
}

// A sample number beyond the 31 entries names no data: it plays nothing.
TEST(Sequencer, ASampleNumberBeyondTheTableStartsNothing) {
  TestModule m = TwoSamples();
  // The low four bits of F1h alone would name sample 1, which exists, so a lookup that dropped the
  // high bits would show up as an End of 64.
  m.At(0, 0, 0) = fmt::Cell{428, 0xF1, 0, 0};
  Song s(m);
  s.Ticks(1);
  // An End of 0 is the state in which the mixer gives silence for a channel without a loop.
  EXPECT_EQ(s.Channel(0).End, 0);
  EXPECT_EQ(s.Channel(0).PlayingSegment, 0);
}

TEST(Sequencer, PlayMusicUnmutesUnlessMusicOff) {
  for (uint8_t music_off : {0, 1}) {
    Song s(TestModule{}, 16393, music_off);
    // With the music off the channels are muted, but the song itself still starts: speed and halt
    // flag are the same in both cases.
    for (int ch = 0; ch < 4; ++ch) EXPECT_EQ(s.Channel(ch).Muted, music_off);
    EXPECT_EQ(s.sequencer().Song.Speed, 6);
    EXPECT_EQ(s.sequencer().Song.SequencerHalted, 0);
  }
}

}  // namespace
}  // namespace sound_test
