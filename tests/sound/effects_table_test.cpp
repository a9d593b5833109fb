// Every effect number as the sequencer plays it, tick by tick from one known
// state: channel 0 plays sample 1 (volume 40) at period 428 from row 0,
// which also sets 3 ticks a row; the case's cells follow in rows 1 to 3.
// Each tick of those rows gives the period, the volume and the song
// position that the next row will be read from.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "sound_fixture.h"

namespace sound_test {
namespace {

namespace fmt = sound::format;
using test_support::TestModule;
using test_support::TestSample;

constexpr uint8_t kTicksPerRow = 3;
constexpr int kRowsTraced = 3;

struct Tick {
  uint16_t period;
  uint8_t volume;
  uint8_t order;     // OrderPosition after the tick
  uint8_t next_row;  // the row RowOffset points at after the tick

  bool operator==(const Tick&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Tick& t) {
  return out << "{period " << t.period << ", volume " << int{t.volume} << ", order " << int{t.order}
             << ", next row " << int{t.next_row} << "}";
}

struct Case {
  const char* name;
  std::array<fmt::Cell, kRowsTraced> rows;  // channel 0 of rows 1, 2 and 3
  std::array<Tick, kRowsTraced * kTicksPerRow> ticks;
};

// Two patterns played in order; pattern 1 is empty.
TestModule EffectModule(const Case& c) {
  TestModule m;
  m.samples = {TestSample{std::vector<int8_t>(64, 16), 40}};
  m.song_length = 2;
  m.orders[1] = 1;
  m.patterns.resize(2);
  m.At(0, 0, 0) = fmt::Cell{428, 1, 0, 0};
  m.At(0, 0, 3) = fmt::Cell{0, 0, 15, kTicksPerRow};
  for (int r = 0; r < kRowsTraced; ++r) m.At(0, 1 + r, 0) = c.rows[r];
  return m;
}

Tick Now(PlayingSong& s) {
  const auto& song = s.sequencer().Song;
  return Tick{s.Channel(0).Period, s.Channel(0).Volume, song.OrderPosition,
              static_cast<uint8_t>((song.RowOffset % 1024) / 16)};
}

// Rows of three ticks: the row's own tick, then the two ticks of its slides.
#define ROW(order, row, p0, v0, p1, v1, p2, v2) \
  Tick{p0, v0, order, row}, Tick{p1, v1, order, row}, Tick { p2, v2, order, row }
#define HOLD(order, row, p, v) ROW(order, row, p, v, p, v, p, v)

const Case kCases[] = {
    {"0 00 plays the note as it is",
     {},
     {HOLD(0, 2, 428, 40), HOLD(0, 3, 428, 40), HOLD(0, 4, 428, 40)}},
    // No arpeggio: the pitch stays on the note, whatever the parameter.
    {"0 37 plays no arpeggio",
     {fmt::Cell{0, 0, 0, 0x37}, fmt::Cell{0, 0, 0, 0x37}, fmt::Cell{428, 0, 0, 0x37}},
     {HOLD(0, 2, 428, 40), HOLD(0, 3, 428, 40), HOLD(0, 4, 428, 40)}},
    {"1 10 lowers the period by 16 a tick, from the row's second tick",
     {fmt::Cell{0, 0, 1, 0x10}},
     {ROW(0, 2, 428, 40, 412, 40, 396, 40), HOLD(0, 3, 396, 40), HOLD(0, 4, 396, 40)}},
    {"1 00 does not go on with the last slide",
     {fmt::Cell{0, 0, 1, 0x10}, fmt::Cell{0, 0, 1, 0x00}},
     {ROW(0, 2, 428, 40, 412, 40, 396, 40), HOLD(0, 3, 396, 40), HOLD(0, 4, 396, 40)}},
    {"2 10 raises the period by 16 a tick",
     {fmt::Cell{0, 0, 2, 0x10}, fmt::Cell{0, 0, 2, 0x01}},
     {ROW(0, 2, 428, 40, 444, 40, 460, 40), ROW(0, 3, 460, 40, 461, 40, 462, 40),
      HOLD(0, 4, 462, 40)}},
    {"3 20 moves toward its note and 3 00 goes on at the same speed",
     {fmt::Cell{214, 0, 3, 0x20}, fmt::Cell{0, 0, 3, 0x00}},
     {ROW(0, 2, 428, 40, 396, 40, 364, 40), ROW(0, 3, 364, 40, 332, 40, 300, 40),
      HOLD(0, 4, 300, 40)}},
    {"3 60 stops exactly on a higher note and stays there",
     {fmt::Cell{214, 0, 3, 0x60}, fmt::Cell{0, 0, 3, 0x00}, fmt::Cell{0, 0, 3, 0x00}},
     {ROW(0, 2, 428, 40, 332, 40, 236, 40), ROW(0, 3, 236, 40, 214, 40, 214, 40),
      HOLD(0, 4, 214, 40)}},
    {"3 60 stops exactly on a lower note",
     {fmt::Cell{856, 0, 3, 0x60}, fmt::Cell{0, 0, 3, 0x00}, fmt::Cell{0, 0, 3, 0x00}},
     {ROW(0, 2, 428, 40, 524, 40, 620, 40), ROW(0, 3, 620, 40, 716, 40, 812, 40),
      ROW(0, 4, 812, 40, 856, 40, 856, 40)}},
    // Effects 1 and 3 share the speed: after 1 10 it is -16, and the
    // portamento then moves away from its target.
    {"3 00 after 1 10 goes on with the speed of the slide",
     {fmt::Cell{0, 0, 1, 0x10}, fmt::Cell{214, 0, 3, 0x00}, fmt::Cell{0, 0, 3, 0x00}},
     {ROW(0, 2, 428, 40, 412, 40, 396, 40), ROW(0, 3, 396, 40, 412, 40, 428, 40),
      ROW(0, 4, 428, 40, 444, 40, 460, 40)}},
    {"5 02 goes on with the portamento and slides the volume",
     {fmt::Cell{214, 0, 3, 0x20}, fmt::Cell{0, 0, 5, 0x02}, fmt::Cell{0, 0, 5, 0x20}},
     {ROW(0, 2, 428, 40, 396, 40, 364, 40), ROW(0, 3, 364, 40, 332, 38, 300, 36),
      ROW(0, 4, 300, 36, 268, 38, 236, 40)}},
    {"5 10 with a note starts it and moves it to the earlier target",
     {fmt::Cell{214, 0, 3, 0x20}, fmt::Cell{856, 0, 5, 0x10}},
     {ROW(0, 2, 428, 40, 396, 40, 364, 40), ROW(0, 3, 856, 40, 824, 41, 792, 42),
      HOLD(0, 4, 792, 42)}},
    // No vibrato: no table position carries from row to row.
    {"4 48 plays no vibrato, over rows either",
     {fmt::Cell{0, 0, 4, 0x48}, fmt::Cell{0, 0, 4, 0x00}, fmt::Cell{0, 0, 4, 0x48}},
     {HOLD(0, 2, 428, 40), HOLD(0, 3, 428, 40), HOLD(0, 4, 428, 40)}},
    {"6 02 plays neither a vibrato nor its volume slide",
     {fmt::Cell{0, 0, 6, 0x02}, fmt::Cell{0, 0, 6, 0x20}},
     {HOLD(0, 2, 428, 40), HOLD(0, 3, 428, 40), HOLD(0, 4, 428, 40)}},
    {"7, 8 and 9 do nothing",
     {fmt::Cell{0, 0, 7, 0x44}, fmt::Cell{0, 0, 8, 0x80}, fmt::Cell{0, 1, 9, 0x10}},
     {HOLD(0, 2, 428, 40), HOLD(0, 3, 428, 40), HOLD(0, 4, 428, 40)}},
    {"A 20 raises the volume by 2 a tick until the next row",
     {fmt::Cell{0, 0, 10, 0x20}},
     {ROW(0, 2, 428, 40, 428, 42, 428, 44), HOLD(0, 3, 428, 44), HOLD(0, 4, 428, 44)}},
    {"A 03 lowers it by 3 and A 00 holds it",
     {fmt::Cell{0, 0, 10, 0x03}, fmt::Cell{0, 0, 10, 0x00}},
     {ROW(0, 2, 428, 40, 428, 37, 428, 34), HOLD(0, 3, 428, 34), HOLD(0, 4, 428, 34)}},
    {"C sets the volume at the row, above 64 too, and a slide down from there gives 0",
     {fmt::Cell{0, 0, 12, 0x30}, fmt::Cell{0, 0, 12, 0x50}, fmt::Cell{0, 0, 10, 0x01}},
     {HOLD(0, 2, 428, 48), HOLD(0, 3, 428, 80), ROW(0, 4, 428, 80, 428, 0, 428, 0)}},
    {"E 11 does nothing",
     {fmt::Cell{0, 0, 14, 0x11}, fmt::Cell{0, 0, 14, 0x00}, fmt::Cell{0, 0, 14, 0xE0}},
     {HOLD(0, 2, 428, 40), HOLD(0, 3, 428, 40), HOLD(0, 4, 428, 40)}},
    // The parameter names no row: the break always goes to row 0.
    {"D 20 goes on at row 0 of the next order entry",
     {fmt::Cell{0, 0, 13, 0x20}},
     {HOLD(1, 0, 428, 40), HOLD(1, 1, 428, 40), HOLD(1, 2, 428, 40)}},
    {"B 00 goes on at row 0 of entry 0, which plays the note again",
     {fmt::Cell{0, 0, 11, 0x00}, fmt::Cell{0, 0, 10, 0x05}},
     {HOLD(0, 0, 428, 40), HOLD(0, 1, 428, 40), HOLD(0, 0, 428, 40)}},
    {"B 01 goes on at row 0 of entry 1",
     {fmt::Cell{0, 0, 11, 0x01}},
     {HOLD(1, 0, 428, 40), HOLD(1, 1, 428, 40), HOLD(1, 2, 428, 40)}},
    {"F 02 makes its own row last 2 ticks, and the rows after it",
     {fmt::Cell{0, 0, 15, 0x02}},
     {Tick{428, 40, 0, 2}, Tick{428, 40, 0, 2}, Tick{428, 40, 0, 3}, Tick{428, 40, 0, 3},
      Tick{428, 40, 0, 4}, Tick{428, 40, 0, 4}, Tick{428, 40, 0, 5}, Tick{428, 40, 0, 5},
      Tick{428, 40, 0, 6}}},
};

#undef ROW
#undef HOLD

TEST(SequencerEffects, EachEffectTickByTick) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    PlayingSong s(EffectModule(c));
    s.Ticks(kTicksPerRow);  // row 0 and its two later ticks
    ASSERT_EQ(Now(s), (Tick{428, 40, 0, 1}));
    Tick before = Now(s);
    for (size_t i = 0; i < c.ticks.size(); ++i) {
      s.Ticks(1);
      const Tick now = Now(s);
      EXPECT_EQ(now, c.ticks[i]) << "tick " << i + 1 << " of the rows after row 0";
      // The step follows the period: a note's from the table on the row's
      // own tick, K div the period after a slide.
      if (now.period != before.period) {
        const bool row_tick = now.order != before.order || now.next_row != before.next_row;
        const uint16_t step =
            row_tick ? s.sequencer().StepTable[fmt::NoteOfPeriod(now.period) - fmt::kLowestNote]
                     : static_cast<uint16_t>(54754 / now.period);
        EXPECT_EQ(s.Channel(0).Step, step) << "tick " << i + 1;
      }
      before = now;
    }
  }
}

}  // namespace
}  // namespace sound_test
