// Our sequencer against libxmp, an independent tracker module player: note
// start times (in ticks, 1/50 s each in both) and pitches (periods), row by
// row, for the effects both play the same way: note, sample, set volume, set
// speed, pattern break, position jump. Where ours plays as the player's
// format says and libxmp plays otherwise, a test of its own names it.
#include <gtest/gtest.h>

#ifdef INTRO_HAVE_LIBXMP
#include <xmp.h>
#endif

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "introkit/kit_test.h"
#include "introkit/music_fixture.h"
#include "music/music_info.h"
#include "music/music_mod.h"
#include "music/music_pack.h"
#include "sound/offline_renderer.h"
#include "sound/sequencer.h"

namespace introkit {
namespace {

using test::Effect;
using test::Note;

// A sample starting on a channel, as a person hears it: when, where, at
// which period and volume.
struct NoteStart {
  uint32_t tick = 0;
  uint32_t order = 0;
  uint32_t row = 0;
  uint32_t channel = 0;
  uint32_t period = 0;
  uint32_t volume = 0;
  bool operator==(const NoteStart&) const = default;
};

std::ostream& operator<<(std::ostream& out, const NoteStart& n) {
  return out << "{tick " << n.tick << ", order " << n.order << ", row " << n.row << ", channel "
             << n.channel << ", period " << n.period << ", volume " << n.volume << "}";
}

// Ours: the player's loader, sequencer and mixer over the packed member.
std::vector<NoteStart> OurNoteStarts(const std::vector<uint8_t>& member, uint32_t ticks) {
  sound::OfflineRenderer renderer(2, false);
  std::string error;
  EXPECT_TRUE(renderer.Load(member, &error)) << error;
  std::vector<NoteStart> starts;
  std::vector<uint8_t> block(renderer.block_length());
  for (uint32_t tick = 0; tick < ticks; ++tick) {
    const size_t before = renderer.note_events().size();
    renderer.RenderBlock(block);
    for (size_t i = before; i < renderer.note_events().size(); ++i) {
      const sound::NoteEvent& e = renderer.note_events()[i];
      if (e.sample == 0) continue;
      const sound::ChannelState& channel = renderer.sequencer().Channels[e.channel];
      starts.push_back({tick, e.order_position, e.row, e.channel, channel.Period, channel.Volume});
    }
  }
  return starts;
}

#ifdef INTRO_HAVE_LIBXMP

struct XmpContext {
  XmpContext() : context(xmp_create_context()) {}
  ~XmpContext() {
    xmp_end_player(context);
    xmp_release_module(context);
    xmp_free_context(context);
  }
  xmp_context context;
};

// libxmp keeps notes, not periods, and works a note's period out by a
// formula that lands one off the classic table for a few notes (571 for
// 570, 179 for 180): its periods are taken to the nearest table entry.
uint32_t NearestTablePeriod(uint32_t period) {
  uint32_t best = 0;
  for (uint16_t entry : sound::format::PeriodTable) {
    const uint32_t distance = entry > period ? entry - period : period - entry;
    if (best == 0 || distance < (best > period ? best - period : period - best)) best = entry;
  }
  const uint32_t distance = best > period ? best - period : period - best;
  EXPECT_LE(distance, 1u) << period;
  return best;
}

// libxmp: the classic module as it stands, one frame (tick) at a time; a
// note starts where a row's first frame carries a sample number.
std::vector<NoteStart> XmpNoteStarts(const std::vector<uint8_t>& mod, uint32_t ticks) {
  XmpContext xmp;
  EXPECT_EQ(xmp_load_module_from_memory(xmp.context, mod.data(), static_cast<long>(mod.size())), 0);
  EXPECT_EQ(xmp_start_player(xmp.context, 16393, XMP_FORMAT_MONO), 0);
  xmp_set_player(xmp.context, XMP_PLAYER_INTERP, XMP_INTERP_NEAREST);
  std::vector<NoteStart> starts;
  xmp_frame_info info;
  for (uint32_t tick = 0; tick < ticks; ++tick) {
    if (xmp_play_frame(xmp.context) != 0) break;
    xmp_get_frame_info(xmp.context, &info);
    if (info.frame != 0) continue;
    for (uint32_t ch = 0; ch < 4; ++ch) {
      const xmp_channel_info& channel = info.channel_info[ch];
      if (channel.event.ins == 0) continue;
      starts.push_back({tick, static_cast<uint32_t>(info.pos), static_cast<uint32_t>(info.row), ch,
                        NearestTablePeriod(channel.period / 4096), channel.volume});
    }
  }
  return starts;
}

// The time of the first start on `channel` at or after `tick`, in both.
uint32_t FirstStartAfter(const std::vector<NoteStart>& starts, uint32_t channel, uint32_t tick) {
  for (const NoteStart& s : starts) {
    if (s.channel == channel && s.tick >= tick) return s.tick;
  }
  return UINT32_MAX;
}

#define REQUIRE_LIBXMP()
#else
#define REQUIRE_LIBXMP() GTEST_SKIP() << "libxmp is not installed (Debian: libxmp-dev)"
std::vector<NoteStart> XmpNoteStarts(const std::vector<uint8_t>&, uint32_t) { return {}; }
uint32_t FirstStartAfter(const std::vector<NoteStart>&, uint32_t, uint32_t) { return 0; }
#endif

// Samples whose bytes are multiples of 16, so packing loses nothing.
ClassicModule TwoSampleModule(size_t patterns) {
  ClassicModule module = test::SmallModule(patterns, 32, 64);
  ModSample& low = module.samples[1];
  low.volume = 48;
  low.data.assign(200, -48);
  low.loop_start_words = 20;
  low.loop_length_words = 80;
  return module;
}

// Notes, sample restarts without a note, set volume, speeds 6, 3, 4 and 2,
// a pattern break in row 20, and a position jump over an order entry.
ClassicModule CommonEffectsModule() {
  ClassicModule module = TwoSampleModule(3);
  module.song_length = 4;
  module.orders = {0, 1, 0, 2};
  ModPattern& a = module.patterns[0];
  CellAt(a, 0, 0) = Note(0, 1);
  CellAt(a, 0, 1) = Note(4, 2, 0xC, 20);
  CellAt(a, 0, 2) = Note(7, 1, 0xC, 30);
  CellAt(a, 0, 3) = Effect(0xF, 6);
  CellAt(a, 4, 0) = Note(12, 1);
  CellAt(a, 8, 3) = Effect(0xF, 3);
  CellAt(a, 9, 1) = Note(-12, 2);
  CellAt(a, 12, 2) = {0, 1, 0, 0};  // the sample again at the pitch it had
  CellAt(a, 16, 0) = Note(23, 2, 0xC, 40);
  CellAt(a, 20, 3) = Effect(0xD, 0);
  ModPattern& b = module.patterns[1];
  CellAt(b, 0, 3) = Effect(0xF, 4);
  CellAt(b, 0, 0) = Note(5, 1);
  CellAt(b, 3, 1) = Note(9, 2, 0xC, 10);
  CellAt(b, 7, 3) = Effect(0xB, 3);
  ModPattern& c = module.patterns[2];
  CellAt(c, 0, 2) = Note(-5, 2);
  CellAt(c, 5, 3) = Effect(0xF, 2);
  for (size_t ch = 0; ch < 4; ++ch) CellAt(c, 10, ch) = Note(static_cast<int>(ch) * 5, 1);
  CellAt(c, 63, 0) = Note(2, 2, 0xC, 64);
  return module;
}

TEST(LibxmpPeer, SameNoteTimesAndPitchesForTheCommonEffects) {
  REQUIRE_LIBXMP();
  const ClassicModule module = CommonEffectsModule();
  const uint32_t ticks = WalkSong(module).value().ticks;
  const PackResult packed = PackModule(module);
  ASSERT_TRUE(packed.member) << packed.error;
  const std::vector<NoteStart> ours = OurNoteStarts(*packed.member, ticks);
  const std::vector<NoteStart> theirs = XmpNoteStarts(WriteClassicModule(module), ticks);
  EXPECT_EQ(ours.size(), 15u);
  EXPECT_EQ(ours, theirs);
}

// Each difference: the module, and the start on channel 0 that shows it.
ClassicModule OneRow(std::initializer_list<std::pair<size_t, ModCell>> rows) {
  ClassicModule module = TwoSampleModule(1);
  ModSample& long_one = module.samples[2];  // sample 3: 4000 bytes, plays once
  long_one.volume = 64;
  long_one.data.assign(4000, 16);
  CellAt(module.patterns[0], 0, 0) = Note(0, 1);
  for (const auto& [row, cell] : rows) CellAt(module.patterns[0], row, 0) = cell;
  return module;
}

TEST(LibxmpPeer, DifferenceNoteWithoutSampleNumber) {
  REQUIRE_LIBXMP();
  // Ours changes the pitch of the playing sample; libxmp (as the classic
  // trackers) starts the sample again. Seen in the channel's position.
  const ClassicModule module = OneRow({{0, Note(0, 3)}, {1, Note(12, 0)}});
  sound::OfflineRenderer renderer(2, false);
  ASSERT_TRUE(renderer.Load(*PackModule(module).member, nullptr));
  std::vector<uint8_t> block(renderer.block_length());
  for (int tick = 0; tick < 7; ++tick) renderer.RenderBlock(block);  // row 1's first tick
  const sound::ChannelState& ours = renderer.sequencer().Channels[0];
  EXPECT_EQ(ours.Period, 214);
  // Six blocks of 164 bytes at note 0, then one of 328 at note 12.
  EXPECT_EQ(ours.Position, 6 * 164 + 328);
#ifdef INTRO_HAVE_LIBXMP
  XmpContext xmp;
  const std::vector<uint8_t> mod = WriteClassicModule(module);
  ASSERT_EQ(xmp_load_module_from_memory(xmp.context, mod.data(), static_cast<long>(mod.size())), 0);
  xmp_start_player(xmp.context, 16393, XMP_FORMAT_MONO);
  xmp_frame_info info;
  for (int tick = 0; tick < 7; ++tick) xmp_play_frame(xmp.context);
  xmp_get_frame_info(xmp.context, &info);
  EXPECT_EQ(info.channel_info[0].period / 4096, 214u);
  EXPECT_LT(info.channel_info[0].position, 400u);  // started again at row 1, one tick ago
#endif
}

TEST(LibxmpPeer, DifferenceSetVolumeAbove64) {
  REQUIRE_LIBXMP();
  // Ours keeps the volume as set; libxmp limits it to 64.
  const ClassicModule module = OneRow({{1, Note(0, 1, 0xC, 80)}});
  const std::vector<NoteStart> ours = OurNoteStarts(*PackModule(module).member, 12);
  const std::vector<NoteStart> theirs = XmpNoteStarts(WriteClassicModule(module), 12);
  ASSERT_EQ(ours.size(), 2u);
  ASSERT_EQ(theirs.size(), 2u);
  EXPECT_EQ(ours[1].volume, 80u);
  EXPECT_EQ(theirs[1].volume, 64u);
}

TEST(LibxmpPeer, DifferenceSpeedParameterOf20hAndAbove) {
  REQUIRE_LIBXMP();
  // Ours: effect 15 with 40h makes rows of 64 ticks. libxmp: a tempo of 64
  // beats a minute, rows of 6 longer ticks.
  const ClassicModule module = OneRow({{0, Note(0, 1, 0xF, 0x40)}, {1, Note(5, 1)}});
  const std::vector<NoteStart> ours = OurNoteStarts(*PackModule(module).member, 100);
  const std::vector<NoteStart> theirs = XmpNoteStarts(WriteClassicModule(module), 100);
  EXPECT_EQ(FirstStartAfter(ours, 0, 1), 64u);
  EXPECT_EQ(FirstStartAfter(theirs, 0, 1), 6u);
}

TEST(LibxmpPeer, DifferencePatternBreakToARow) {
  REQUIRE_LIBXMP();
  // Ours continues at row 0 of the next entry; libxmp at the row the
  // parameter names (10).
  ClassicModule module = OneRow({{1, Effect(0xD, 0x10)}});
  module.song_length = 2;
  module.orders = {0, 1};
  module.patterns.resize(2);
  CellAt(module.patterns[1], 0, 0) = Note(3, 1);
  CellAt(module.patterns[1], 10, 0) = Note(8, 1);
  const std::vector<NoteStart> ours = OurNoteStarts(*PackModule(module).member, 13);
  const std::vector<NoteStart> theirs = XmpNoteStarts(WriteClassicModule(module), 13);
  ASSERT_EQ(ours.size(), 2u);
  ASSERT_EQ(theirs.size(), 2u);
  EXPECT_EQ(ours[1].row, 0u);
  EXPECT_EQ(ours[1].period, sound::format::PeriodOfNote(3));
  EXPECT_EQ(theirs[1].row, 10u);
  EXPECT_EQ(theirs[1].period, sound::format::PeriodOfNote(8));
}

// A module as another program writes it: the 15-sample form, byte by byte,
// by a writer of this test's own (not the toolkit's).
std::vector<uint8_t> ForeignFifteenSampleModule() {
  std::vector<uint8_t> mod(600, 0);
  const char title[] = "foreign tune";
  std::copy(title, title + sizeof title - 1, mod.begin());
  auto record = [&mod](size_t sample, uint16_t words, uint8_t volume, uint16_t loop_start,
                       uint16_t loop_length) {
    const size_t at = 20 + (sample - 1) * 30;
    mod[at + 22] = static_cast<uint8_t>(words >> 8);
    mod[at + 23] = static_cast<uint8_t>(words);
    mod[at + 25] = volume;
    mod[at + 26] = static_cast<uint8_t>(loop_start >> 8);
    mod[at + 27] = static_cast<uint8_t>(loop_start);
    mod[at + 28] = static_cast<uint8_t>(loop_length >> 8);
    mod[at + 29] = static_cast<uint8_t>(loop_length);
  };
  record(1, 64, 64, 0, 64);
  record(3, 300, 40, 0, 1);  // no loop, as classic trackers write it
  mod[470] = 3;              // song length
  mod[472] = 1;              // orders 1, 0, 1
  mod[473] = 0;
  mod[474] = 1;
  auto cell = [](uint16_t period, uint8_t sample, uint8_t effect, uint8_t parameter) {
    return std::array<uint8_t, 4>{static_cast<uint8_t>((sample & 0xF0) | (period >> 8)),
                                  static_cast<uint8_t>(period),
                                  static_cast<uint8_t>((sample << 4) | effect), parameter};
  };
  std::vector<uint8_t> patterns(2 * 1024, 0);
  auto put = [&](size_t pattern, size_t row, size_t channel, std::array<uint8_t, 4> bytes) {
    std::copy(bytes.begin(), bytes.end(),
              patterns.begin() + pattern * 1024 + row * 16 + channel * 4);
  };
  const uint16_t periods[] = {428, 381, 339, 320, 285, 254, 226, 214};
  for (size_t row = 0; row < 64; row += 4) {
    put(0, row, row / 4 % 4, cell(periods[row / 4 % 8], row % 8 == 0 ? 1 : 3, 0, 0));
  }
  put(0, 32, 3, cell(0, 0, 0xF, 4));
  put(1, 0, 0, cell(856, 3, 0xC, 32));
  put(1, 6, 1, cell(113, 1, 0, 0));
  put(1, 12, 2, cell(0, 0, 0xD, 0));
  mod.insert(mod.end(), patterns.begin(), patterns.end());
  for (size_t i = 0; i < 128; ++i) mod.push_back(static_cast<uint8_t>((i % 16) * 16 - 128));
  for (size_t i = 0; i < 600; ++i) mod.push_back(static_cast<uint8_t>(i % 2 ? 0x30 : 0xD0));
  return mod;
}

TEST(LibxmpPeer, ForeignModuleThroughFromModPlaysWithLibxmpsNoteTimes) {
  REQUIRE_LIBXMP();
  test_support::TempFolder folder;
  const std::vector<uint8_t> mod = ForeignFifteenSampleModule();
  folder.Write("foreign.mod", mod);
  const auto run = test::Kit(folder, {"music", "from-mod", "foreign.mod", "FOREIGN.4MD"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const ModReadResult read = ReadClassicModule(mod);
  ASSERT_TRUE(read.module) << read.error;
  const uint32_t ticks = WalkSong(*read.module).value().ticks;
  const std::vector<NoteStart> ours = OurNoteStarts(folder.Read("FOREIGN.4MD"), ticks);
  const std::vector<NoteStart> theirs = XmpNoteStarts(mod, ticks);
  // Orders 1, 0, 1 at speed 6; then, at the speed 4 that pattern 0 set,
  // orders 1 and 0 again until its row 32 sets the speed once more.
  ASSERT_EQ(ours.size(), (2u + 16u + 2u) + (2u + 8u));
  EXPECT_EQ(ours, theirs);
}

}  // namespace
}  // namespace introkit
