// The host's side of the sound: the INTRO_SB setting and the WAV file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "host/settings.h"
#include "host/wav_file.h"
#include "support/environment.h"

namespace {

using Kind = host::SoundBlasterSetting::Kind;

// The accepted rows cover both ends of the line's range, 0 and 7, and "220,8" is the first value
// beyond it. The whole text must match, so a third field as in "220,5,1" is refused.
TEST(SoundBlasterSetting, PortInHexLineInDecimalOrNone) {
  struct Case {
    const char* text;
    bool ok;
    Kind kind = Kind::kFromConfig;
    uint16_t port = 0;
    uint8_t irq = 0;
  };
  const Case cases[] = {
      {"220,5", true, Kind::kAt, 0x220, 5},
      {"2a0,7", true, Kind::kAt, 0x2A0, 7},
      {"240,0", true, Kind::kAt, 0x240, 0},
      {"none", true, Kind::kNone, 0, 0},
      {"220,8", false},
      {"220,10", false},
      {"220", false},
      {",5", false},
      {"220,", false},
      {"0x220,5", false},
      {"fff2,5", false},
      {"NONE", false},
      {"220,5,1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A fresh setting for each row keeps the values of one row from passing the checks of the
    // next.
    host::SoundBlasterSetting s;
    EXPECT_EQ(host::ParseSoundBlasterSetting(c.text, s), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(s.kind, c.kind);
    EXPECT_EQ(s.port, c.port);
    EXPECT_EQ(s.irq, c.irq);
  }
}

TEST(SoundBlasterSetting, FromTheEnvironment) {
  // The guard is made before the first setenv and lives to the end of the test, so it also covers
  // a failed check.
  const test_support::ScopedHostSettings clean_environment;
  std::string error;
  EXPECT_EQ(host::SettingsFromEnvironment(&error).sound_blaster.kind, Kind::kFromConfig);
  ::setenv("INTRO_SB", "240,7", 1);
  const host::HostSettings s = host::SettingsFromEnvironment(&error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(s.sound_blaster.port, 0x240);
  ::setenv("INTRO_SB", "240", 1);
  host::SettingsFromEnvironment(&error);
  // The text is left open here: a refusal has to say something, whatever the words.
  EXPECT_NE(error, "");
}

TEST(Wav, HeaderThenTheBytesAsTheyAre) {
  const std::vector<uint8_t> samples = {0x80, 0x81, 0x7F};
  const std::vector<uint8_t> wav = wav::EncodeMono8(16393, samples);
  // The RIFF size is 40: 36 bytes of header after that field, 3 samples and the pad byte. The data
  // size stays 3, without the pad. 16393 is 0x4009, stored low byte first as 09 40, and it appears
  // twice because one channel of one byte makes the bytes per second equal to the rate.
  const std::vector<uint8_t>
      expected = {'R', 'I', 'F',  'F',  40, 0,    0,    0,    'W', 'A', 'V', 'E',  'f',
                  'm', 't', ' ',  16,   0,  0,    0,    1,    0,   1,   0,   0x09, 0x40,
                  0,   0,   0x09, 0x40, 0,  0,    1,    0,    8,   0,   'd', 'a',  't',
                  'a', 3,   0,    0,    0,  0x80, 0x81, 0x7F, 0x80};  // the pad byte after an odd
                                                                      // count
  EXPECT_EQ(wav, expected);
}

}  // namespace
