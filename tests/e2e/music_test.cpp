// The intro's music as a person hears it: the captured audio of whole runs
// of banks whose music member the test builds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "e2e/intro_folder.h"
#include "support/music_builder.h"

namespace e2e {
namespace {

namespace fmt = sound::format;
using test_support::TestModule;

constexpr size_t kWavHeader = 44;

struct Audio {
  uint32_t rate = 0;
  std::vector<uint8_t> samples;
};

Audio ReadWav(const std::filesystem::path& file) {
  const std::string bytes = test_support::ReadText(file);
  Audio audio;
  if (bytes.size() < kWavHeader) return audio;
  auto le32 = [&](size_t at) {
    return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
           uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
  };
  EXPECT_EQ(bytes.substr(0, 4), "RIFF");
  EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(le32(20) & 0xFFFF, 1u);  // PCM
  EXPECT_EQ(le32(20) >> 16, 1u);     // one channel
  EXPECT_EQ(le32(32) >> 16, 8u);     // 8 bits
  EXPECT_EQ(bytes.substr(36, 4), "data");
  audio.rate = le32(24);
  const uint32_t size = le32(40);
  audio.samples.assign(bytes.begin() + kWavHeader, bytes.begin() + kWavHeader + size);
  return audio;
}

// Rising crossings of the 80h line per second, over the bytes [from, to).
double Frequency(const Audio& audio, size_t from, size_t to) {
  size_t rising = 0;
  for (size_t i = from + 1; i < to; ++i) {
    if (audio.samples[i - 1] <= 0x80 && audio.samples[i] > 0x80) ++rising;
  }
  return rising * double(audio.rate) / double(to - from);
}

bool Silent(const Audio& audio, size_t from, size_t length) {
  return std::all_of(audio.samples.begin() + from, audio.samples.begin() + from + length,
                     [](uint8_t b) { return b == 0x80; });
}

struct MusicRun {
  RunResult run;
  Audio audio;
  bool has_wav = false;
};

MusicRun PlayIntro(const TestModule& module, const std::vector<std::string>& config,
                   const std::string& script = "-EOT-\n",
                   const std::map<std::string, std::string>& environment = {}) {
  IntroFolder folder;
  folder.AddPicture("STARBASE.PCX");
  folder.AddFaces();
  folder.AddFont();
  folder.AddScript(script);
  folder.AddMember("VEL3.4MD", test_support::MusicMember(module));
  folder.Pack();
  if (!config.empty()) folder.Config(config);
  MusicRun result;
  result.run = folder.Run({"-RUN"}, environment);
  const auto wav = result.run.capture.folder / "audio.wav";
  result.has_wav = std::filesystem::exists(wav);
  if (result.has_wav) result.audio = ReadWav(wav);
  return result;
}

std::vector<std::string> Card(int device) {
  return {"--SoundDevice", std::to_string(device), "--SbPort", "0x220", "--SbIrq", "5"};
}

struct DeviceCase {
  int device;
  uint32_t rate;
  size_t block;
};
const DeviceCase kDevices[] = {{2, 16393, 328}, {3, 8196, 164}};

TEST(Music, SinePlayedAtNoteZeroSoundsAt256HzAtBothDevices) {
  for (const DeviceCase& c : kDevices) {
    SCOPED_TRACE(c.device);
    const MusicRun m = PlayIntro(test_support::SineModule(), Card(c.device));
    EXPECT_EQ(m.run.process.exit_code, 0) << m.run.process.err;
    ASSERT_TRUE(m.has_wav);
    EXPECT_EQ(m.audio.rate, c.rate);
    EXPECT_EQ(m.run.capture.SummaryNumber("output_rate"), int64_t(c.rate));
    EXPECT_EQ(m.run.capture.SummaryNumber("audio_bytes"), int64_t(m.audio.samples.size()));
    // Blocks 0 and 1 are mixed before the song starts; the tone begins at
    // block 2. One second of it, well before the fade:
    ASSERT_GT(m.audio.samples.size(), 2 * c.block + c.rate);
    EXPECT_TRUE(Silent(m.audio, 0, 2 * c.block));
    EXPECT_NEAR(Frequency(m.audio, 2 * c.block, 2 * c.block + c.rate), 256.0, 1.5);
    // The music starts before the opening's first line.
    ASSERT_FALSE(m.run.capture.script.empty());
    EXPECT_LE(m.run.capture.SummaryNumber("audio_start_ms"),
              std::stoll(m.run.capture.script[0][1]));
  }
}

TEST(Music, ABankWithoutTheMusicMemberIsFatalOnlyWithASoundBlasterDevice) {
  for (int device : {0, 2}) {
    SCOPED_TRACE(device);
    IntroFolder folder;
    folder.AddStandardBank("-EOT-\n");
    folder.Config(Card(device));
    const RunResult run = folder.Run();
    EXPECT_EQ(run.process.exit_code, device == 2 ? 255 : 0);
    if (device != 2) continue;
    const std::string line = "Aborted: (255) File not found in bank: VEL3.4MD";
    EXPECT_EQ(TextRows(run.capture)[2].substr(2, line.size()), line);
  }
}

// Row 0 sounds (note 0, sample 1), row 1 sets volume 0, and so on: the
// audio alternates between rows of sound and rows of silence.
TEST(Music, AtSpeedSixEachRowLastsSixBlocks) {
  TestModule module = test_support::SineModule();
  for (size_t row = 0; row < fmt::kRows; ++row)
    module.At(0, row, 0) = row % 2 ? fmt::Cell{0, 0, 12, 0} : fmt::Cell{428, 1, 12, 64};
  for (const DeviceCase& c : kDevices) {
    SCOPED_TRACE(c.device);
    const MusicRun m = PlayIntro(module, Card(c.device));
    ASSERT_TRUE(m.has_wav);
    std::vector<size_t> runs;  // lengths in blocks of alternating sound and silence
    bool silent = false;
    for (size_t b = 2; (b + 1) * c.block <= m.audio.samples.size() / 2; ++b) {
      const bool s = Silent(m.audio, b * c.block, c.block);
      if (runs.empty() || s != silent) runs.push_back(0);
      silent = s;
      ++runs.back();
    }
    ASSERT_GT(runs.size(), 4u);
    EXPECT_TRUE(Silent(m.audio, 0, 2 * c.block));
    runs.pop_back();  // the last run may be cut by the window
    for (size_t length : runs) EXPECT_EQ(length, 6u);
  }
}

TEST(Music, MusicOffRunsTheSongMuted) {
  std::vector<std::string> config = Card(2);
  config.insert(config.end(), {"--MusicOff", "1"});
  const MusicRun m = PlayIntro(test_support::SineModule(), config);
  EXPECT_EQ(m.run.process.exit_code, 0);
  ASSERT_TRUE(m.has_wav);
  ASSERT_GT(m.audio.samples.size(), 16393u);
  EXPECT_TRUE(Silent(m.audio, 0, m.audio.samples.size()));
}

// The fade lowers the music with the picture: the loudest byte of each
// block falls, and the song ends in silence.
TEST(Music, FadesWithThePictureAndStopsAtTheEnd) {
  const MusicRun m = PlayIntro(test_support::SineModule(), Card(2));
  ASSERT_EQ(m.run.process.exit_code, 0);
  ASSERT_TRUE(m.has_wav);
  const size_t blocks = m.audio.samples.size() / 328;
  auto peak = [&](size_t b) {
    uint8_t p = 0;
    for (size_t i = b * 328; i < (b + 1) * 328; ++i) p = std::max(p, m.audio.samples[i]);
    return p;
  };
  // Full volume before the fade, close to nothing at its end.
  EXPECT_EQ(peak(blocks / 2), 0x80 + 13);
  EXPECT_EQ(peak(blocks - 2), 0x80);
  // The sound ends where the run ends.
  const int64_t end_ms = m.run.capture.SummaryNumber("audio_start_ms") +
                         int64_t(m.audio.samples.size()) * 1000 / 16393;
  EXPECT_NEAR(end_ms, m.run.capture.SummaryNumber("virtual_ms"), 2);
}

TEST(Music, AFatalErrorDuringTheSongStopsTheSoundThere) {
  const MusicRun m = PlayIntro(test_support::SineModule(), Card(2), "S[missing.pcx]\n-EOT-\n");
  EXPECT_EQ(m.run.process.exit_code, 255);
  ASSERT_TRUE(m.has_wav);
  const int64_t end_ms = m.run.capture.SummaryNumber("audio_start_ms") +
                         int64_t(m.audio.samples.size()) * 1000 / 16393;
  EXPECT_NEAR(end_ms, m.run.capture.SummaryNumber("virtual_ms"), 2);
}

// Without a Sound Blaster device in the record, or without a record, the
// run looks the same and nothing plays.
TEST(Music, WithoutASoundBlasterDeviceTheFramesAreTheSameAndNothingPlays) {
  const std::vector<std::vector<std::string>> configs = {
      {}, {"--SoundDevice", "0", "--SbPort", "0x220", "--SbIrq", "5"}, Card(1)};
  std::vector<std::string> reference;
  for (const auto& config : configs) {
    const MusicRun m = PlayIntro(test_support::SineModule(), config);
    EXPECT_EQ(m.run.process.exit_code, 0);
    EXPECT_FALSE(m.has_wav);
    EXPECT_EQ(m.run.capture.SummaryNumber("output_rate"), 0);
    EXPECT_EQ(m.run.capture.SummaryNumber("audio_bytes"), 0);
    std::vector<std::string> frames;
    for (const Frame& f : m.run.capture.frames)
      frames.push_back(std::to_string(f.retrace) + " " +
                       test_support::ReadText(m.run.capture.folder / f.file));
    if (reference.empty())
      reference = frames;
    else
      EXPECT_TRUE(frames == reference);
  }
  // And the same frames as a run with music.
  const MusicRun with_music = PlayIntro(test_support::SineModule(), Card(2));
  std::vector<std::string> frames;
  for (const Frame& f : with_music.run.capture.frames)
    frames.push_back(std::to_string(f.retrace) + " " +
                     test_support::ReadText(with_music.run.capture.folder / f.file));
  EXPECT_TRUE(frames == reference);
}

// A card that is not where the record says, no card, a line the output
// does not serve, or a card on another line than the record's: the intro
// runs to its end in silence (on another line, after the first block of
// 1/50 s, whose interrupt nobody answers) and says why in one line.
TEST(Music, ACardThatDoesNotMatchTheRecordLeavesTheRunSilent) {
  struct Case {
    const char* name;
    std::vector<std::string> config;
    std::map<std::string, std::string> environment;
    std::string reason;
    int64_t audio_bytes;
  };
  const std::vector<Case> cases = {
      {"elsewhere", Card(2), {{"INTRO_SB", "240,7"}}, "does not answer its reset", 0},
      {"none", Card(2), {{"INTRO_SB", "none"}}, "does not answer its reset", 0},
      {"line 9", {"--SoundDevice", "2", "--SbPort", "0x220", "--SbIrq", "9"}, {}, "above 7", 0},
      {"another line",
       Card(2),
       {{"INTRO_SB", "220,7"}},
       "the Sound Blaster at 220h, line 5 interrupts on line 7 (INTRO_SB); the music stays off",
       328},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MusicRun m = PlayIntro(test_support::SineModule(), c.config, "-EOT-\n", c.environment);
    EXPECT_EQ(m.run.process.exit_code, 0);
    EXPECT_EQ(m.has_wav, c.audio_bytes > 0);
    EXPECT_EQ(m.run.capture.SummaryNumber("audio_bytes"), c.audio_bytes);
    const std::string& err = m.run.process.err;
    EXPECT_NE(err.find(c.reason), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  }
}

}  // namespace
}  // namespace e2e
