// Loading the packed module: the two header forms, the pattern count, the
// cell conversion, the sample fields, the nibble expansion, the devices
// without music, and members beyond the player's limits.
#include <gtest/gtest.h>

#include "sound/music_module.h"
#include "sound_fixture.h"

namespace sound_test {
namespace {

namespace fmt = sound::format;
using test_support::TestModule;
using test_support::TestSample;

// Reads the module record through f.module, so it has meaning after a load that returned -1.
sound::MusicModule Record(SoundFixture& f) {
  return sound::MusicModule(f.machine->memory(), f.module);
}

// The converted cell of a pattern row and channel.
std::array<uint8_t, 4> CellAt(SoundFixture& f, uint8_t pattern, uint8_t row, uint8_t channel) {
  // A cell is 4 bytes, a row of four channels 16 and a pattern of 64 rows 1024. Pattern 2, row 63,
  // channel 3 is at 2048 + 1008 + 12 = 3068, the last cell of three patterns.
  const uint32_t at =
      uint32_t{Record(f).PatternSegment()} * 16 + pattern * 1024u + row * 16u + channel * 4u;
  auto& m = f.machine->memory();
  return {m.Read8(at), m.Read8(at + 1), m.Read8(at + 2), m.Read8(at + 3)};
}

// Gives -1 when the loader returns normally, otherwise the code the run ended with. Tests assert
// -1 before they read the record.
int Load(SoundFixture& f, bool halve = true) {
  return f.ExitCodeOf([&] { f.sound().loader.LoadPackedModule("VEL3.4MD", f.module, halve); });
}

TEST(Loader, BothHeaderFormsFindTheirPatterns) {
  for (bool long_form : {true, false}) {
    SCOPED_TRACE(long_form);
    TestModule m;
    m.long_form = long_form;
    m.samples = {TestSample{{48, -64}, 40}};
    m.At(0, 1, 2) = fmt::Cell{428, 1, 12, 0x20};
    SoundFixture f(m);
    ASSERT_EQ(Load(f), -1);
    // Period 428 has become note 0; the other three bytes are the cell's sample, effect and
    // parameter.
    EXPECT_EQ(CellAt(f, 0, 1, 2), (std::array<uint8_t, 4>{0, 1, 12, 0x20}));
    EXPECT_EQ(Record(f).SampleVolume(0), 40);
    EXPECT_TRUE(f.sound().loader.ModuleLoaded);
  }
}

// With a song length of 2 the used entries are 0 and 2, so the count is 2 + 1 = 3. Counting entry
// 3 as well would make it 41.
TEST(Loader, PatternCountComesFromTheUsedOrderEntriesOnly) {
  TestModule m;
  m.song_length = 2;
  m.orders[0] = 0;
  m.orders[1] = 2;
  m.orders[2] = 1;
  m.orders[3] = 40;  // behind the song length
  m.patterns.resize(3);
  m.At(2, 63, 3) = fmt::Cell{113, 0, 15, 3};
  m.samples = {TestSample{{48, -64, 16, 32}}};
  SoundFixture f(m);
  ASSERT_EQ(Load(f, false), -1);
  EXPECT_EQ(CellAt(f, 2, 63, 3), (std::array<uint8_t, 4>{23, 0, 15, 3}));
  // The sample data follows exactly three patterns.
  const uint32_t sample = uint32_t{Record(f).SampleSegment(0)} * 16;
  // 48 is 30h and the fourth value, 32, is 20h, as halving is off. A wrong pattern count would
  // make the loader take the sample bytes from another place in the file.
  EXPECT_EQ(f.machine->memory().Read8(sample), 0x30);
  EXPECT_EQ(f.machine->memory().Read8(sample + 3), 0x20);
  EXPECT_EQ(f.system->runtime.heap.ParagraphBlockBytes(Record(f).PatternSegment()), 3 * 1024u);
}

TEST(Loader, PeriodsBecomeNotesByTheTable) {
  // Notes count semitones from period 428: 856 is an octave lower, -12, kept as the byte 244. A
  // period that is not in the table gives 127, even 429, which is one off a real note.
  const std::vector<std::pair<uint16_t, uint8_t>> cases = {
      {428, 0}, {856, static_cast<uint8_t>(-12)}, {113, 23}, {0, 127}, {429, 127}, {4095, 127}};
  TestModule m;
  for (size_t i = 0; i < cases.size(); ++i) m.At(0, i, 1) = fmt::Cell{cases[i].first, 17, 3, 9};
  SoundFixture f(m);
  ASSERT_EQ(Load(f), -1);
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].first);
    // The sample, effect and parameter stay whatever the note.
    EXPECT_EQ(CellAt(f, 0, i, 1), (std::array<uint8_t, 4>{cases[i].second, 17, 3, 9}));
  }
}

TEST(Loader, SampleFieldsAreDoubledAndShortLoopsDropped) {
  TestModule m;
  std::vector<int8_t> data(64, 16);
  // The last two numbers are loop start and loop length in words. The lengths 9 and 10 double to
  // 18 and 20 bytes, on either side of the limit for keeping a loop.
  m.samples = {TestSample{data, 64, 3, 9}, TestSample{data, 30, 2, 10}};
  SoundFixture f(m);
  ASSERT_EQ(Load(f), -1);
  const auto r = Record(f);
  EXPECT_EQ(r.SampleLength(0), 64);
  // The start is still stored, 3 * 2, although this sample's loop is dropped.
  EXPECT_EQ(r.LoopStart(0), 6);
  EXPECT_EQ(r.LoopLength(0), 0);  // 18 bytes: no loop
  EXPECT_EQ(r.LoopLength(1), 20);
  EXPECT_EQ(r.SampleVolume(1), 30);
  EXPECT_EQ(r.SampleSegment(2), 0);  // no data, no block
  EXPECT_EQ(r.SongLength(), 1);
}

TEST(Loader, PackedByteExpandsToTwoSamplesAndHalves) {
  for (bool halve : {false, true}) {
    SCOPED_TRACE(halve);
    TestModule m;
    // Each value is a multiple of 16 and so fits a signed nibble: 48 / 16 = 3 and -64 / 16 = -4,
    // which is Ch. Halved after expansion they are 24 (18h) and -32 (E0h), so the sign must
    // survive the halving.
    m.samples = {TestSample{{48, -64}}};  // packed as 3Ch
    SoundFixture f(m);
    ASSERT_EQ(Load(f, halve), -1);
    const uint32_t at = uint32_t{Record(f).SampleSegment(0)} * 16;
    EXPECT_EQ(f.machine->memory().Read8(at), halve ? 0x18 : 0x30);
    EXPECT_EQ(f.machine->memory().Read8(at + 1), halve ? 0xE0 : 0xC0);
  }
}

TEST(Loader, WithoutASoundBlasterDeviceNothingIsOpenedOrFreed) {
  for (uint8_t device : {0, 1, 4}) {
    // As a plain uint8_t the device would be printed as a character.
    SCOPED_TRACE(int{device});
    SoundFixture f(test_support::SineModule(), device);
    const uint32_t free_before = f.machine->heap().TotalFree();
    // A marker value: if the loader wrote to the module variable at all, the check after the call
    // would show it.
    f.module = 1234;
    EXPECT_EQ(f.ExitCodeOf([&] { f.sound().loader.LoadMusic("vel3.mod", f.module, true); }), -1);
    EXPECT_EQ(f.module, 1234);
    EXPECT_FALSE(f.sound().loader.ModuleLoaded);
    EXPECT_EQ(f.machine->heap().TotalFree(), free_before);
    EXPECT_FALSE(std::filesystem::exists(f.folder / "INTRO.$$$"));
  }
}

TEST(Loader, FreeModuleGivesEveryBlockBack) {
  TestModule m = test_support::SineModule();
  // A second sample gives FreeModule more than one sample block to return.
  m.samples.push_back(TestSample{std::vector<int8_t>(1000, 32)});
  SoundFixture f(m);
  const uint32_t free_before = f.machine->heap().TotalFree();
  ASSERT_EQ(f.ExitCodeOf([&] { f.sound().loader.LoadMusic("vel3.mod", f.module, true); }), -1);
  // Shows that the load did take memory; without this the last check would also pass if nothing
  // had been allocated.
  EXPECT_LT(f.machine->heap().TotalFree(), free_before);
  f.sound().loader.FreeModule(f.module);
  EXPECT_EQ(f.machine->heap().TotalFree(), free_before);
}

TEST(Loader, MembersBeyondThePlayersLimitsEndWithALineNamingTheMember) {
  struct Case {
    const char* name;
    TestModule module;
    std::string line;
  };
  TestModule no_song;
  no_song.song_length = 0;
  TestModule long_song;
  long_song.song_length = 129;
  TestModule many_patterns;
  // Entry 63 makes 64 patterns, one above the limit.
  many_patterns.orders[0] = 63;
  // The count is the highest entry + 1 in 8 bits: 255 alone would count 0.
  TestModule entry_255;
  entry_255.song_length = 2;
  entry_255.orders[1] = 255;
  TestModule long_sample;
  // The last field sets the header's word count apart from the two values of real data. 32768
  // words would double to 65536 bytes, which 16 bits cannot hold; 32767 give 65534.
  long_sample.samples = {TestSample{{0, 0}, 64, 0, 0, 32768}};
  const std::vector<Case> cases = {
      {"song length 0", no_song, "Aborted: (255) Music vel3.4md: song length 0, not 1 to 128"},
      {"song length 129", long_song,
       "Aborted: (255) Music vel3.4md: song length 129, not 1 to 128"},
      {"64 patterns", many_patterns, "Aborted: (255) Music vel3.4md: 64 patterns, at most 63"},
      {"order entry 255", entry_255, "Aborted: (255) Music vel3.4md: 256 patterns, at most 63"},
      {"32768 words", long_sample,
       "Aborted: (255) Music vel3.4md: sample 1 has 32768 words, at most 32767"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SoundFixture f(c.module);
    EXPECT_EQ(f.ExitCodeOf([&] { f.sound().loader.LoadMusic("vel3.mod", f.module, true); }), 255);
    // The message starts at row 2, column 2 of the 80-column text screen, both counted from 0. It
    // names vel3.4md although vel3.mod was asked for.
    EXPECT_EQ(test_support::TextScreen(f).substr(2 * 80 + 2, c.line.size()), c.line);
    EXPECT_FALSE(f.sound().loader.ModuleLoaded);
    // The refusal must not leave the temporary file behind either.
    EXPECT_FALSE(std::filesystem::exists(f.folder / "INTRO.$$$"));
  }
}

TEST(Loader, ANameShorterThanThreeCharactersIsRefused) {
  SoundFixture f;
  // The fixture's module is a default one, so the refusal comes from the name alone.
  EXPECT_EQ(f.ExitCodeOf([&] { f.sound().loader.LoadMusic("ab", f.module, true); }), 255);
  const std::string line = "Aborted: (255) Music name \"ab\" is shorter than three characters";
  EXPECT_EQ(test_support::TextScreen(f).substr(2 * 80 + 2, line.size()), line);
}

}  // namespace
}  // namespace sound_test
