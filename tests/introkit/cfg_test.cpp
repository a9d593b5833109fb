// The configuration record: numbers as the command line takes them, the
// record's bytes, and how a record is shown.
#include <gtest/gtest.h>

#include "cfg/cfg_commands.h"
#include "introkit/kit_test.h"

namespace introkit {
namespace {

// Text that is not wholly a number gives no value: a bare "0x", a sign, a leading space or a
// trailing letter is refused, not skipped. "99999999999" does not fit in 32 bits and is refused
// too.
TEST(ConfigNumbers, AreDecimalOrHex) {
  const std::vector<std::pair<std::string, std::optional<uint32_t>>> cases = {
      {"0", 0},         {"255", 255},  {"010", 10},  // decimal, not octal
      {"0x220", 0x220}, {"0XfF", 255}, {"", {}},    {"0x", {}},   {"12a", {}},
      {"-1", {}},       {"+1", {}},    {" 1", {}},  {"0x1g", {}}, {"99999999999", {}},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(ParseNumber(text), value) << text;
  // An empty string means no problem, and the limit itself is allowed: 255 passes for a byte, 256
  // does not.
  EXPECT_EQ(NumberProblem("255", 255), "");
  EXPECT_NE(NumberProblem("256", 255).find("out of range 0..255"), std::string::npos);
  EXPECT_EQ(NumberProblem("0xFFFF", 0xFFFF), "");
  EXPECT_NE(NumberProblem("0x10000", 0xFFFF), "");
}

// Each item may be decimal or hex (0x4B is 75) and must fit in a byte. Five items, seven, an empty
// one or 256 make the whole list fail.
TEST(ConfigNumbers, ControlKeysAreExactlySixBytes) {
  std::string error;
  const auto keys = ParseControlKeys("72,80,0x4B,77,28,57", &error);
  ASSERT_TRUE(keys) << error;
  EXPECT_EQ(*keys, (std::array<uint8_t, 6>{72, 80, 75, 77, 28, 57}));
  for (const char* bad : {"1,2,3,4,5", "1,2,3,4,5,6,7", "1,2,,4,5,6", "1,2,3,4,5,256", ""}) {
    EXPECT_FALSE(ParseControlKeys(bad, &error)) << bad;
  }
}

TEST(ConfigRecord, FieldsLandAtTheirOffsetsAndAllElseIsZero) {
  ConfigSettings settings;
  // Each field gets a value that tells its index, so a byte in the wrong place shows which field
  // it came from: index 7 holds 0x17 and must turn up at offset 49. `SbPort` is overwritten after
  // the loop with two different bytes, which exposes their order.
  for (size_t i = 0; i < kConfigFields.size(); ++i) settings.values[i] = 0x10 + i;
  settings.values[4] = 0x1234;  // SbPort, a word
  settings.control_keys = std::array<uint8_t, 6>{1, 2, 3, 4, 5, 6};
  const runtime::Config config = BuildConfig(settings);
  std::array<uint8_t, 53> expected{};
  expected[0] = 0x10, expected[1] = 0x11, expected[2] = 0x12, expected[3] = 0x13;
  // The word is stored low byte first: 0x1234 becomes 0x34 at offset 6 and 0x12 at 7. Offsets 4,
  // 5, 10 to 41, 48 and 50 to 52 belong to no field and must stay zero.
  expected[6] = 0x34, expected[7] = 0x12, expected[8] = 0x15, expected[9] = 0x16;
  for (int i = 0; i < 6; ++i) expected[42 + i] = static_cast<uint8_t>(i + 1);
  expected[49] = 0x17;
  EXPECT_EQ(config.record, expected);
  // The player's own view of the same bytes.
  EXPECT_EQ(config.SbPort(), 0x1234);
  EXPECT_EQ(config.VideoCard(), 0x16);
  EXPECT_EQ(config.SlowDacWrites(), 0x17);
  EXPECT_EQ(BuildConfig({}).record, (std::array<uint8_t, 53>{}));
}

TEST(ConfigRecord, ShowNamesEveryFieldAndNotesOddLengths) {
  ConfigSettings settings;
  settings.values[4] = 0x220;
  settings.values[5] = 7;
  const runtime::Config config = BuildConfig(settings);
  const std::string shown = DescribeConfig(config.record, "TOVAK.CFG");
  for (const ConfigField& field : kConfigFields) {
    EXPECT_NE(shown.find(field.name), std::string::npos) << field.name;
  }
  EXPECT_NE(shown.find("SbPort           544 (0x220)"), std::string::npos) << shown;
  // The newline in the pattern shows that nothing follows the value; only the port line above is
  // also given in hex.
  EXPECT_NE(shown.find("SbIrq            7\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find("ControlKeys      0,0,0,0,0,0"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("note:"), std::string::npos);

  // Seven bytes end between the two halves of `SbPort`. Of 0x220 only the low byte 0x20 is left,
  // so it shows as 32; missing bytes count as zero.
  const test::Bytes shorter(config.record.begin(), config.record.begin() + 7);
  const std::string short_shown = DescribeConfig(shorter, "TOVAK.CFG");
  EXPECT_NE(short_shown.find("shorter than the 53-byte record"), std::string::npos);
  EXPECT_NE(short_shown.find("SbPort           32 (0x20)"), std::string::npos)
      << "the high byte is missing";
  test::Bytes longer(60, 0);
  EXPECT_NE(DescribeConfig(longer, "X").find("only the first 53"), std::string::npos);
}

}  // namespace
}  // namespace introkit
