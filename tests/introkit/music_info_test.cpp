// Info lines and the song's playing time at the player's timing.
#include "music/music_info.h"

#include <gtest/gtest.h>

#include "introkit/music_fixture.h"

namespace introkit {
namespace {

using test::Effect;
using test::Name;
using test::Note;
using test::SmallModule;

// Runs WalkSong over small modules that are empty but for the listed cells, and compares
// DescribeModule's text line by line. A walk starts at speed 6 and ends when it meets a row again
// at the same speed; ticks and rows count everything up to there, and the repeat fields name the
// row where the song goes round. The same row at another speed does not end it, so a song can need
// part of a second pass.
struct WalkCase {
  const char* what;
  size_t patterns;
  std::vector<std::tuple<size_t, size_t, ModCell>> cells;  // pattern, row, cell on channel 1
  uint32_t ticks;
  uint32_t rows;
  uint8_t repeat_order;
  uint8_t repeat_row = 0;
};

TEST(SongWalk, PlayingTimeAtThePlayersTiming) {
  // In the speed 0 case, row 0 sets speed 6 again, so the second pass meets it in the state of the
  // first and the walk ends after 64 rows. The break in row 10 still plays that row, giving 11 +
  // 64 rows; its parameter 20h does not move the start of the next pattern, which plays from row
  // 0.
  const WalkCase cases[] = {
      {"one pattern at speed 6", 1, {}, 64 * 6, 64, 0},
      {"speed 3 from row 0 on", 1, {{0, 0, Effect(0xF, 3)}}, 64 * 3, 64, 0},
      // The second pass plays rows 0..9 at speed 3 and meets row 10 again.
      {"speed 3 from row 10: that very row lasts 3",
       1,
       {{0, 10, Effect(0xF, 3)}},
       10 * 6 + 54 * 3 + 10 * 3,
       74,
       0,
       10},
      {"speed 0 holds a row for 256 ticks",
       1,
       {{0, 0, Effect(0xF, 6)}, {0, 63, Effect(0xF, 0)}},
       63 * 6 + 256,
       64,
       0},
      {"pattern break in row 10", 2, {{0, 10, Effect(0xD, 0x20)}}, (11 + 64) * 6, 75, 0},
      {"jump to order 1 at the end: the song repeats from there",
       2,
       {{1, 63, Effect(0xB, 1)}},
       128 * 6,
       128,
       1},
      {"jump to 5 in a song of length 2 goes to order 0", 2, {{0, 0, Effect(0xB, 5)}}, 6, 1, 0},
  };
  for (const WalkCase& c : cases) {
    SCOPED_TRACE(c.what);
    ClassicModule module = SmallModule(c.patterns);
    for (const auto& [pattern, row, cell] : c.cells)
      CellAt(module.patterns[pattern], row, 1) = cell;
    const SongWalk walk = WalkSong(module).value();
    EXPECT_EQ(walk.ticks, c.ticks);
    EXPECT_EQ(walk.rows, c.rows);
    EXPECT_EQ(walk.repeat_order, c.repeat_order);
    EXPECT_EQ(walk.repeat_row, c.repeat_row);
  }
}

TEST(SongWalk, TickLengthOfEachDevice) {
  // 328 samples at 16393 Hz and 164 at 8196 Hz.
  EXPECT_NEAR(TickSeconds(16393, 2), 328.0, 1e-9);
  EXPECT_NEAR(TickSeconds(8196, 3), 164.0, 1e-9);
}

TEST(DescribeModule, Lines) {
  ClassicModule module = SmallModule(2);
  // Pattern 1 plays first, and the line must show the list as stored, cut to the song length.
  module.orders = {1, 0};
  module.samples[0].loop_start_words = 4;
  module.samples[0].loop_length_words = 9;  // 18 bytes: no loop for the player
  module.samples[2].data.assign(100, 0);
  module.samples[2].volume = 10;
  // Word counts are printed as bytes: start 40 becomes 80 and length 20 becomes 40, so the loop
  // would end at 120 in a sample of 100.
  module.samples[2].loop_start_words = 40;
  module.samples[2].loop_length_words = 20;  // reaches past the 50 words
  Name(module.samples[2].name, "pad");
  // Effect A is counted once in a cell with a note and once in a cell without, hence 2 cells in
  // the expected line.
  CellAt(module.patterns[0], 0, 0) = Note(0, 1, 0xA, 0x05);
  CellAt(module.patterns[0], 1, 0) = Effect(0xA, 0x05);
  CellAt(module.patterns[1], 2, 3) = Effect(0x4, 0x11);
  // Samples without data get no line, so sample 2 is missing. The memory line adds 26 + 128 + 5 +
  // 7 = 166 paragraphs of 16 bytes; the time is 768 ticks of 328 / 16393 s, about 15.37 s.
  const std::vector<std::string> expected = {
      "title: \"small\"",
      "song length: 2, order list: 1 0",
      "patterns: 2",
      "sample 1 \"square\": 64 bytes, volume 64, no loop",
      "sample 3 \"pad\": 100 bytes, volume 10, loop from 80, 40 bytes (past the end: cut at "
      "the end)",
      "effects used: 4 (vibrato, ignored) 1 cells, A (volume slide) 2 cells",
      // 26 + 2 x 64 + (64 / 16 + 1) + (100 / 16 + 1) paragraphs.
      "memory: 2656 bytes of the player's heap (record, patterns, samples)",
      "playing time: 768 ticks in 128 rows, 15.37 s at device 2, 15.37 s at device 3; then "
      "again from order 0, row 0",
  };
  EXPECT_EQ(DescribeModule(module), expected);
}

}  // namespace
}  // namespace introkit
