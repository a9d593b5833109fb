// Classic modules: the cell layout, both forms, and what is refused.
#include "music/music_mod.h"

#include <gtest/gtest.h>

#include "introkit/music_fixture.h"

namespace introkit {
namespace {

using test::Note;
using test::SmallModule;

// Checks the classic module reader and writer at byte level. Modules from the fixture go through
// WriteClassicModule and come back through ReadClassicModule, either untouched or with single
// bytes changed at fixed header offsets; the 15-sample form is laid out by hand instead. The
// reader's result has three parts: a module, an error when there is none, and warnings for damage
// it could mend. The tests keep these apart, so a mended file must still yield a module.
TEST(ClassicCell, ClassicLayout) {
  // Period 428 (1ACh), sample 1Fh, effect Ch, parameter 40h.
  const ModCell cell{428, 0x1F, 0xC, 0x40};
  // The sample number is split: its high nibble 1 shares the first byte with the period's top bits
  // (10h | 1h = 11h), its low nibble Fh shares the third with the effect (F0h | Ch = FCh).
  const std::array<uint8_t, 4> bytes = {0x11, 0xAC, 0xFC, 0x40};
  EXPECT_EQ(EncodeCell(cell), bytes);
  EXPECT_EQ(DecodeCell(bytes), cell);
}

TEST(ClassicModuleFile, WrittenModuleReadsBackTheSame) {
  ClassicModule module = SmallModule(3);
  module.orders = {2, 0, 1};
  module.restart = 1;
  module.samples[0].finetune = 3;
  module.samples[0].loop_start_words = 4;
  module.samples[0].loop_length_words = 10;
  module.samples[4].data = {1, -2, 3, -4};
  module.samples[4].volume = 20;
  // The last row and channel of the last pattern, with sample 31, so that a wrong cell offset or a
  // lost high bit of the sample number shows up.
  CellAt(module.patterns[2], 63, 3) = Note(23, 31, 0xF, 0x7D);
  const std::vector<uint8_t> bytes = WriteClassicModule(module);
  // A header of 1084 bytes, three patterns of 64 rows x 4 channels x 4 bytes, then the data of
  // samples 1 and 5; empty samples take no room.
  ASSERT_EQ(bytes.size(), 1084 + 3 * 1024 + 64 + 4);
  EXPECT_EQ(std::string(bytes.begin() + 1080, bytes.begin() + 1084), "M.K.");

  const ModReadResult read = ReadClassicModule(bytes);
  ASSERT_TRUE(read.module) << read.error;
  EXPECT_TRUE(read.warnings.empty());
  const ClassicModule& back = *read.module;
  EXPECT_EQ(back.sample_records, 31u);
  EXPECT_EQ(FieldText(back.title), "small");
  EXPECT_EQ(back.song_length, 3);
  EXPECT_EQ(back.restart, 1);
  EXPECT_EQ(back.orders, module.orders);
  EXPECT_EQ(back.patterns, module.patterns);
  // Runs over all the sample slots, so the empty ones must come back empty too.
  for (size_t i = 0; i < kModSamples; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(back.samples[i].data, module.samples[i].data);
    EXPECT_EQ(back.samples[i].volume, module.samples[i].volume);
    EXPECT_EQ(back.samples[i].finetune, module.samples[i].finetune);
    EXPECT_EQ(back.samples[i].loop_start_words, module.samples[i].loop_start_words);
    EXPECT_EQ(back.samples[i].loop_length_words, module.samples[i].loop_length_words);
  }
}

// The 15-sample form, written byte by byte: 20 + 15 x 30 header bytes, song
// length, restart, 128 orders, then the patterns at offset 600.
std::vector<uint8_t> FifteenSampleModule() {
  // Offsets 1080 to 1083 fall inside the pattern here and stay zero, so no signature is found
  // there and the reader takes the 15-sample form.
  std::vector<uint8_t> bytes(600 + 1024, 0);
  bytes[20 + 22] = 0;  // sample 1: 2 words
  bytes[20 + 23] = 2;
  bytes[20 + 25] = 40;  // volume
  bytes[470] = 1;       // song length
  const auto cell = EncodeCell(Note(0, 1));
  std::copy(cell.begin(), cell.end(), bytes.begin() + 600);
  // Four bytes, matching the 2 words that the record of sample 1 gives as its length.
  bytes.insert(bytes.end(), {10, 20, 30, 40});
  return bytes;
}

TEST(ClassicModuleFile, FifteenSampleForm) {
  const ModReadResult read = ReadClassicModule(FifteenSampleModule());
  ASSERT_TRUE(read.module) << read.error;
  EXPECT_EQ(read.module->sample_records, 15u);
  EXPECT_EQ(read.module->samples[0].volume, 40);
  EXPECT_EQ(read.module->samples[0].data, (std::vector<int8_t>{10, 20, 30, 40}));
  ASSERT_EQ(read.module->patterns.size(), 1u);
  EXPECT_EQ(CellAt(read.module->patterns[0], 0, 0), Note(0, 1));
}

TEST(ClassicModuleFile, SampleDataCutShortIsSilenceAndAWarning) {
  std::vector<uint8_t> bytes = FifteenSampleModule();
  // Leaves only the first of the four sample bytes. The sample keeps its stated length and the
  // lost bytes read as 0.
  bytes.resize(bytes.size() - 3);
  const ModReadResult read = ReadClassicModule(bytes);
  ASSERT_TRUE(read.module) << read.error;
  EXPECT_EQ(read.module->samples[0].data, (std::vector<int8_t>{10, 0, 0, 0}));
  ASSERT_EQ(read.warnings.size(), 1u);
  EXPECT_NE(read.warnings[0].find("sample 1: the file ends 3 bytes before"), std::string::npos);
}

TEST(ClassicModuleFile, UnplayedOrdersNamingMissingPatternsAreCleared) {
  std::vector<uint8_t> bytes = WriteClassicModule(SmallModule(1));
  // Reading pattern 9 would take ten patterns where the file holds one. The entry is never played,
  // so it is set to 0 with a warning instead of the file being refused.
  bytes[952 + 5] = 9;  // order entry 5, behind the song length, names pattern 9
  const ModReadResult read = ReadClassicModule(bytes);
  ASSERT_TRUE(read.module) << read.error;
  EXPECT_EQ(read.module->patterns.size(), 1u);
  EXPECT_EQ(read.module->orders[5], 0);
  EXPECT_EQ(read.warnings.size(), 1u);
}

struct Refusal {
  const char* what;
  std::vector<uint8_t> bytes;
  const char* message;
};

std::vector<uint8_t> WithSignature(const char* signature) {
  std::vector<uint8_t> bytes = WriteClassicModule(SmallModule(1));
  // Copies exactly four characters, without the terminator, over the signature; the rest stays a
  // valid module, so the signature alone decides the outcome.
  std::copy_n(signature, 4, bytes.begin() + 1080);
  return bytes;
}

TEST(ClassicModuleFile, RefusesWhatIsNotAFourChannelModule) {
  std::vector<uint8_t> loud = FifteenSampleModule();
  loud[20 + 25] = 65;
  std::vector<uint8_t> cut = WriteClassicModule(SmallModule(2));
  // 1500 bytes are one whole pattern of 1024 and 476 bytes of the second. Missing pattern data is
  // an error, unlike missing sample data, which only warns.
  cut.resize(1084 + 1500);
  const Refusal cases[] = {
      {"eight channels", WithSignature("8CHN"), "a module for 8 channels"},
      {"six channels", WithSignature("6CHN"), "a module for 6 channels"},
      {"sixteen channels", WithSignature("16CH"), "a module for 16 channels"},
      {"FLT8", WithSignature("FLT8"), "a module for 8 channels"},
      {"empty", {}, "shorter than the smallest header"},
      {"a volume above 64", loud, "sample 1 has volume 65"},
      {"cut inside the patterns", cut, "the file ends inside the patterns"},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.what);
    const ModReadResult read = ReadClassicModule(c.bytes);
    EXPECT_FALSE(read.module);
    EXPECT_NE(read.error.find(c.message), std::string::npos) << read.error;
  }
}

TEST(ClassicModuleFile, FourChannelSignaturesOfOtherTrackers) {
  // The channel count may be written with one digit or two, and each of these must select the
  // 31-record header.
  for (const char* signature : {"M!K!", "FLT4", "4CHN", "04CH"}) {
    SCOPED_TRACE(signature);
    const ModReadResult read = ReadClassicModule(WithSignature(signature));
    ASSERT_TRUE(read.module) << read.error;
    EXPECT_EQ(read.module->sample_records, 31u);
  }
}

}  // namespace
}  // namespace introkit
