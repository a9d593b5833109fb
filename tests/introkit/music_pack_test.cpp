// The packed module: 4-bit quantisation, the player's limits, the report of
// what the player plays differently, and the way back to a classic module.
#include "music/music_pack.h"

#include <gtest/gtest.h>

#include "introkit/music_fixture.h"
#include "sound/offline_renderer.h"

namespace introkit {
namespace {

using test::Effect;
using test::Name;
using test::Note;
using test::SmallModule;

// Follows modules through PackModule and, in several tests, back through UnpackModule or into the
// offline renderer. Packing rounds each 8-bit sample to a signed nibble, checks the player's
// limits and reports separately what it mended and what the player will ignore. Unpacking widens
// the nibbles again, so a round trip returns multiples of 16. Expected sizes rest on one layout: a
// header of 1084 bytes, 1024 per pattern and half a byte per sample.
TEST(Quantisation, NearestFourBitValue) {
  // Halves round upwards: 8 / 16 gives 1 but -8 / 16 gives 0, and -9 is the first value to reach
  // -1 (Fh). 120 would round to 8, which a signed nibble cannot hold, so it stays at 7.
  const std::pair<int8_t, uint8_t> cases[] = {
      {0, 0x0},  {7, 0x0},   {8, 0x1},   {48, 0x3},  {-8, 0x0},
      {-9, 0xF}, {-64, 0xC}, {120, 0x7}, {127, 0x7}, {-128, 0x8},
  };
  for (auto [sample, nibble] : cases) {
    EXPECT_EQ(QuantiseToNibble(sample), nibble) << int{sample};
  }
}

TEST(PackModule, LayoutIsTheClassicHeaderThenNibbles) {
  ClassicModule module = SmallModule(1, 0, 4);
  module.samples[0].data = {48, -64, 16, -16};
  const PackResult packed = PackModule(module);
  ASSERT_TRUE(packed.member) << packed.error;
  const std::vector<uint8_t>& member = *packed.member;
  ASSERT_EQ(member.size(), 1084u + 1024u + 2u);
  EXPECT_EQ(std::string(member.begin() + 1080, member.begin() + 1084), "M.K.");
  // The earlier sample sits in the high nibble: 48 / 16 = 3 and -64 / 16 = -4, which is Ch. All
  // four values are multiples of 16, so the report must call the sample lossless.
  EXPECT_EQ(member[1084 + 1024], 0x3C);  // 48 then -64
  EXPECT_EQ(member[1084 + 1025], 0x1F);  // 16 then -16
  ASSERT_EQ(packed.report.samples.size(), 1u);
  EXPECT_TRUE(packed.report.samples[0].lossless);
}

TEST(PackModule, QuantisationLossInDecibels) {
  // Every byte 24 becomes 32: noise 8 against signal 24, 10 log10(9) dB.
  const PackResult packed = PackModule(SmallModule(1, 24, 64));
  ASSERT_TRUE(packed.member);
  ASSERT_EQ(packed.report.samples.size(), 1u);
  EXPECT_NEAR(packed.report.samples[0].noise_db, 9.54, 0.01);
  // A sample of zeros has no signal to measure noise against, so it is flagged as silent.
  EXPECT_TRUE(PackModule(SmallModule(1, 0, 64)).report.samples[0].silent);
}

TEST(PackModule, PlayerLoadsAndPlaysThePackedSample) {
  // One looped sample of 48s at volume 64, note 0 on channel 0: every byte
  // is 128 + 48/2 (halved at load) x 63 / 256 = 128 + 5.
  ClassicModule module = SmallModule(1, 48, 64);
  // Without this cell no note would start; the loop then keeps the sample sounding over the whole
  // rendered stretch.
  CellAt(module.patterns[0], 0, 0) = Note(0, 1);
  const PackResult packed = PackModule(module);
  ASSERT_TRUE(packed.member);
  sound::OfflineRenderer renderer(2);
  std::string error;
  ASSERT_TRUE(renderer.Load(*packed.member, &error)) << error;
  const std::vector<uint8_t> pcm = renderer.Render(3);
  // 24 x 63 / 256 is 5.9 and is cut to 5, giving 133. The sample is constant, so neither the pitch
  // nor the loop point can change a byte.
  for (uint8_t byte : pcm) ASSERT_EQ(byte, 133);
}

TEST(PackModule, PatternCountFollowsThePlayedOrders) {
  // Order list 0, 2, 1 with song length 2: patterns 0..2 are kept.
  ClassicModule module = SmallModule(5);
  module.song_length = 2;
  // Only the first two entries, 0 and 2, are played. The highest of them sets the count, so
  // pattern 1 stays although it is never played, and patterns 3 and 4 go.
  module.orders = {0, 2, 1, 4, 3};
  const PackResult packed = PackModule(module);
  ASSERT_TRUE(packed.member) << packed.error;
  EXPECT_EQ(packed.member->size(), 1084u + 3 * 1024u + 32u);
  ASSERT_EQ(packed.report.mended.size(), 1u);
  EXPECT_EQ(packed.report.mended[0], "2 patterns that the song never plays are left out");
  const UnpackResult back = UnpackModule(*packed.member);
  ASSERT_TRUE(back.module);
  EXPECT_EQ(back.module->orders[3], 0);  // named pattern 4, which is not in the member
  // This entry also lies behind the song length but names a pattern that was kept, so it is left
  // alone.
  EXPECT_EQ(back.module->orders[2], 1);
}

TEST(PackModule, RefusesWhatBreaksThePlayersLimits) {
  ClassicModule empty_song = SmallModule(1);
  empty_song.song_length = 0;
  ClassicModule long_song = SmallModule(1);
  long_song.song_length = 129;
  // Together with the 63 patterns below this pins the limit from both sides; the samples do the
  // same with 32768 words and 32767.
  ClassicModule many_patterns = SmallModule(64);
  ClassicModule long_sample = SmallModule(1, 0, 65536);
  ClassicModule longest_sample = SmallModule(1, 0, 65534);
  ClassicModule most_patterns = SmallModule(63);
  const std::pair<const ClassicModule*, const char*> refused[] = {
      {&empty_song, "song length 0 is outside the player's 1..128"},
      {&long_song, "song length 129 is outside the player's 1..128"},
      {&many_patterns, "the song plays 64 patterns (numbers 0..63); the player holds at most 63"},
      {&long_sample, "sample 1 is 32768 words long; the player takes at most 32767"},
  };
  for (auto [module, message] : refused) {
    const PackResult packed = PackModule(*module);
    EXPECT_FALSE(packed.member);
    EXPECT_EQ(packed.error, message);
  }
  // Packing checks only the word count. A sample this long still needs more heap than the player
  // has, which is for the load check to refuse.
  EXPECT_TRUE(PackModule(longest_sample).member);
  EXPECT_TRUE(PackModule(most_patterns).member);
}

TEST(PackModule, ReportsWhatThePlayerPlaysDifferently) {
  ClassicModule module = SmallModule(1);
  ModPattern& p = module.patterns[0];
  CellAt(p, 0, 0) = Note(0, 1, 0x4, 0x44);
  CellAt(p, 1, 0) = Effect(0x4, 0x21);
  CellAt(p, 2, 1) = Effect(0x0, 0x37);
  CellAt(p, 3, 2) = Effect(0xE, 0x91);
  // 7Dh is above the 20h from which other players read a tempo, so it is reported, while the 06h
  // in the next row means ticks per row to both.
  CellAt(p, 4, 3) = Effect(0xF, 0x7D);
  CellAt(p, 5, 3) = Effect(0xF, 0x06);  // a speed: nothing to report
  CellAt(p, 6, 0) = Effect(0xD, 0x10);
  // 430 lies two off the table's 428 for note 0. A period must match an entry exactly to start a
  // note, so it is counted as one that will not sound.
  CellAt(p, 7, 0) = {430, 1, 0, 0};  // finetuned period, not in the table
  module.samples[0].finetune = 2;
  const PackResult packed = PackModule(module);
  ASSERT_TRUE(packed.member);
  // The whole list is compared, so its order counts too: effects by number, then notes off the
  // table, then the samples' finetunes.
  const std::vector<std::string> expected = {
      "arpeggio (effect 0 with a parameter) is ignored (1 cells)",
      "vibrato (effect 4) is ignored (2 cells)",
      "pattern break to a later row (effect 13) continues at row 0 (1 cells)",
      "extended effects (effect 14) are ignored (1 cells)",
      "effect 15 with 20h or more is a tempo elsewhere; here it sets ticks per row (1 cells)",
      "1 notes have periods off the player's table (finetuned, or outside its three octaves) "
      "and start no note",
      "sample 1: finetune 2 is ignored",
  };
  EXPECT_EQ(packed.report.ignored, expected);
}

TEST(PackModule, LoopsPastTheSampleEndAreCut) {
  ClassicModule module = SmallModule(1, 16, 64);  // 32 words
  // Start 20 plus length 20 reaches word 40 of 32. The start is kept and the length shortened to
  // 32 - 20 = 12.
  module.samples[0].loop_start_words = 20;
  module.samples[0].loop_length_words = 20;
  const PackResult packed = PackModule(module);
  ASSERT_TRUE(packed.member);
  ASSERT_EQ(packed.report.mended.size(), 1u);
  EXPECT_NE(packed.report.mended[0].find("ends at the sample's end"), std::string::npos);
  const UnpackResult back = UnpackModule(*packed.member);
  ASSERT_TRUE(back.module);
  EXPECT_EQ(back.module->samples[0].loop_start_words, 20);
  EXPECT_EQ(back.module->samples[0].loop_length_words, 12);
}

TEST(PackModule, TheOneWordLoopOfAnEmptySampleIsNoLoopToMend) {
  ClassicModule module = SmallModule(1, 16, 64);
  // A length of 1 word goes past the end of a sample with 0 words, so a plain bounds check would
  // report 30 mended loops here.
  for (size_t i = 1; i < 31; ++i) module.samples[i].loop_length_words = 1;  // trackers write these
  const PackResult packed = PackModule(module);
  ASSERT_TRUE(packed.member);
  // The streamed front() is evaluated only when the check fails, and then the list has an entry.
  EXPECT_TRUE(packed.report.mended.empty()) << packed.report.mended.front();
}

TEST(UnpackModule, RoundTripKeepsEverythingButTheLowBits) {
  ClassicModule module = SmallModule(2, 0, 8);
  // 100 rounds to 6 x 16 = 96, -100 to -96 and 3 to 0; the first four values and the last are
  // multiples of 16 and come back unchanged.
  module.samples[0].data = {48, -64, 16, -16, 100, -100, 3, 0};
  Name(module.samples[0].name, "lead");
  // Note -12 has a period above 255, so the cell also carries the period's high bits through the
  // round trip.
  CellAt(module.patterns[1], 17, 2) = Note(-12, 1, 0xA, 0x35);
  const PackResult packed = PackModule(module);
  ASSERT_TRUE(packed.member);
  const UnpackResult back = UnpackModule(*packed.member);
  ASSERT_TRUE(back.module) << back.error;
  EXPECT_TRUE(back.limits.empty());
  EXPECT_TRUE(back.warnings.empty());
  EXPECT_EQ(back.module->patterns, module.patterns);
  EXPECT_EQ(FieldText(back.module->samples[0].name), "lead");
  EXPECT_EQ(back.module->samples[0].data, (std::vector<int8_t>{48, -64, 16, -16, 96, -96, 0, 0}));
}

TEST(UnpackModule, ReadsTheFifteenSampleFormAsThePlayerDoes) {
  // Without a signature at 1080 the player reads 15 records and the
  // patterns from offset 600.
  std::vector<uint8_t> member(600 + 1024 + 1, 0);
  member[20 + 23] = 1;  // sample 1: 1 word, packed in 1 byte
  member[470] = 1;
  const auto cell = EncodeCell(Note(0, 1));
  std::copy(cell.begin(), cell.end(), member.begin() + 600);
  // One byte holds both samples of the word: 7 x 16 = 112 from the high nibble, then Fh, which is
  // -1, giving -16.
  member[600 + 1024] = 0x7F;
  const UnpackResult back = UnpackModule(member);
  ASSERT_TRUE(back.module) << back.error;
  EXPECT_EQ(back.module->sample_records, 15u);
  EXPECT_EQ(CellAt(back.module->patterns[0], 0, 0), Note(0, 1));
  EXPECT_EQ(back.module->samples[0].data, (std::vector<int8_t>{112, -16}));
}

TEST(UnpackModule, NamesLimitsAndShortData) {
  ClassicModule module = SmallModule(1);
  std::vector<uint8_t> member = *PackModule(module).member;
  // Offset 950 follows 20 title bytes and 31 records of 30. A broken limit goes into the limits
  // list and the module is still returned, so such members can be inspected.
  member[950] = 0;  // song length 0
  // Removes 10 packed bytes, which are 20 samples; the warning counts bytes of the member, not
  // samples.
  member.resize(member.size() - 10);
  const UnpackResult back = UnpackModule(member);
  ASSERT_TRUE(back.module);
  EXPECT_EQ(back.limits, std::vector<std::string>{"song length 0 is outside the player's 1..128"});
  ASSERT_EQ(back.warnings.size(), 1u);
  EXPECT_NE(back.warnings[0].find("sample 1: the member ends 10 bytes before"), std::string::npos);

  // 599 is one byte under the smaller of the two headers, so there is no module to return and the
  // error gives both sizes.
  const UnpackResult tiny = UnpackModule(std::vector<uint8_t>(599, 0));
  EXPECT_FALSE(tiny.module);
  EXPECT_EQ(tiny.error, "a member of 599 bytes is shorter than the module header (600)");
}

}  // namespace
}  // namespace introkit
