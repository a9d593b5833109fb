// The demo intro as a person sees and hears it: the bank that `introkit
// demo` generates, played headless in fast mode from the opening to the end
// marker, and made into a video by `introkit video`.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

#include "e2e/intro_folder.h"

namespace e2e {
namespace {

struct Audio {
  uint32_t rate = 0;
  std::vector<uint8_t> samples;
};

// The capture's WAV: a 44-byte header, then mono unsigned 8-bit samples.
Audio ReadWav(const std::filesystem::path& file) {
  const std::string bytes = test_support::ReadText(file);
  Audio audio;
  if (bytes.size() < 44 || bytes.substr(36, 4) != "data") return audio;
  auto le32 = [&](size_t at) {
    return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
           uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
  };
  audio.rate = le32(24);
  audio.samples.assign(bytes.begin() + 44,
                       bytes.begin() + 44 + std::min<size_t>(le32(40), bytes.size() - 44));
  return audio;
}

// The largest distance from silence (80h) over [from, to).
int Peak(const Audio& audio, size_t from, size_t to) {
  int peak = 0;
  for (size_t i = from; i < to && i < audio.samples.size(); ++i)
    peak = std::max(peak, std::abs(int(audio.samples[i]) - 0x80));
  return peak;
}

// What ffprobe tells of a video: "codec_type,width,height" per stream.
std::vector<std::string> Streams(const std::filesystem::path& video) {
  const auto result =
      test_support::RunProcess({"/usr/bin/env", "ffprobe", "-v", "error", "-show_entries",
                                "stream=codec_type,width,height", "-of", "csv=p=0", video.string()},
                               video.parent_path());
  EXPECT_EQ(result.exit_code, 0) << result.err;
  std::vector<std::string> streams;
  std::istringstream lines(result.out);
  for (std::string line; std::getline(lines, line);) {
    while (!line.empty() && line.back() == ',') line.pop_back();
    streams.push_back(line);
  }
  return streams;
}

class DemoIntro : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = std::make_unique<IntroFolder>();
    folder_->Kit({"demo", "."});
    run_ = std::make_unique<RunResult>(folder_->Run());
  }
  static void TearDownTestSuite() {
    run_.reset();
    folder_.reset();
  }
  static const Capture& capture() { return run_->capture; }

  static std::unique_ptr<IntroFolder> folder_;
  static std::unique_ptr<RunResult> run_;
};
std::unique_ptr<IntroFolder> DemoIntro::folder_;
std::unique_ptr<RunResult> DemoIntro::run_;

TEST_F(DemoIntro, PlaysToTheEndMarker) {
  EXPECT_EQ(run_->process.exit_code, 0) << run_->process.err;
  EXPECT_EQ(capture().SummaryNumber("exit_code"), 0);
  // About a minute. The run is the same on every machine, to the retrace.
  EXPECT_EQ(capture().SummaryNumber("virtual_ms"), 63734);
  EXPECT_EQ(capture().SummaryNumber("retraces"), 4467);
  // Frames are written when the picture changes; count the different ones.
  EXPECT_EQ(capture().frames.size(), 406u);
  std::set<std::vector<uint8_t>> distinct;
  for (const Frame& frame : capture().frames) distinct.insert(capture().Image(frame.file).pixels);
  EXPECT_EQ(distinct.size(), 184u);
}

TEST_F(DemoIntro, RunsEveryCommandOfTheScript) {
  std::set<char> commands;
  for (const auto& row : capture().script) {
    if (row.size() == 3 && !row[2].empty()) commands.insert(row[2][0]);
  }
  for (char command : std::string("SCAP-*+/}=LI'"))
    EXPECT_TRUE(commands.count(command)) << "no " << command << " line ran";
}

TEST_F(DemoIntro, EveryMemberPassesTheBankCheck) {
  const auto result =
      test_support::RunProcess({INTROKIT_BINARY, "bank", "check", "intro.-0"}, folder_->path());
  EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
  EXPECT_NE(result.out.find("no problems"), std::string::npos);
}

TEST_F(DemoIntro, ASecondGenerationGivesTheSameBytes) {
  test_support::TempFolder again;
  const auto result =
      test_support::RunProcess({INTROKIT_BINARY, "demo", again.path().string()}, again.path());
  ASSERT_EQ(result.exit_code, 0) << result.err;
  for (const char* name : {"intro.-0", "TOVAK.CFG", "TOVAK.TOP"})
    EXPECT_TRUE(again.Read(name) == folder_->folder().Read(name)) << name;
  EXPECT_EQ(again.Read("TOVAK.CFG").size(), 53u);
  EXPECT_EQ(again.Read("TOVAK.TOP").size(), 100u);
}

// Each speaker's text shows in the speaker's bright colour (DAC entry 254).
TEST_F(DemoIntro, SpeakerLinesShowInTheirColours) {
  struct Case {
    const char* line;
    Rgb bright;
    int pixels;  // of that colour in the panel
  };
  const Case cases[] = {
      {"+Commander, the supply shuttle Kestrel is on final approach.", {0, 0, Shown(60)}, 524},
      {"-Right on time. How does she look, Lieutenant?", {Shown(50), 0, 0}, 392},
      {"}Kestrel secure. It is good to be back, Liberty.", {0, Shown(50), 0}, 381},
      {"=Docking bay two. 0412 hours, station time.", {Shown(50), Shown(50), Shown(50)}, 362},
  };
  for (const Case& c : cases) {
    const auto retrace = capture().LineRetrace(c.line);
    ASSERT_TRUE(retrace) << c.line;
    const png::RgbImage image = capture().ImageAtRetrace(*retrace + 3);
    int text_pixels = 0;
    for (int y = 145; y < 199; ++y) {
      for (int x = 0; x < 320; ++x) text_pixels += PixelAt(image, x, y) == c.bright;
    }
    EXPECT_EQ(text_pixels, c.pixels) << c.line;
  }
}

// The docking animation plays its 25 frames: the key frame stays for 33
// retraces, each of the 24 delta frames for 9. The picture changes with
// every frame but the last (the clamps have closed by then), so the capture
// holds 24 pictures, each seen at the retrace after it was drawn.
TEST_F(DemoIntro, TheAnimationShowsItsFrames) {
  const auto start = capture().LineRetrace("A[docking.ani ]");
  const auto end = capture().LineRetrace("=Docking bay two. 0412 hours, station time.");
  ASSERT_TRUE(start && end);
  EXPECT_EQ(*end, *start + 33 + 24 * 9);
  std::vector<uint64_t> shown;
  for (const Frame& f : capture().frames)
    if (f.retrace > *start && f.retrace <= *end) shown.push_back(f.retrace);
  std::vector<uint64_t> expected{*start + 1};
  for (uint64_t delta = 1; delta <= 23; ++delta)
    expected.push_back(*start + 1 + 33 + (delta - 1) * 9);
  EXPECT_EQ(shown, expected);
}

TEST_F(DemoIntro, TheMusicPlaysThroughTheRunAndIsSilentAfterTheFade) {
  const Audio audio = ReadWav(capture().folder / "audio.wav");
  ASSERT_GT(audio.rate, 0u);
  const int64_t start_ms = capture().SummaryNumber("audio_start_ms");
  const int64_t end_ms = capture().SummaryNumber("virtual_ms");
  ASSERT_GE(start_ms, 0);
  // Every half second until the fade (at most 64 retraces, under a second)
  // has sound in it.
  const size_t half = audio.rate / 2;
  const size_t fade = size_t(end_ms - start_ms - 1000) * audio.rate / 1000;
  for (size_t at = 0; at + half <= fade; at += half)
    EXPECT_GE(Peak(audio, at, at + half), 6) << "quiet at " << at * 1000 / audio.rate << " ms";
  // The last 20 ms, after the fade's last step, are silent.
  const size_t tail = audio.rate / 50;
  ASSERT_GT(audio.samples.size(), tail);
  EXPECT_LE(Peak(audio, audio.samples.size() - tail, audio.samples.size()), 1);
}

// One line of ffprobe's answer for the entries asked.
std::string Probe(const std::filesystem::path& video, const std::vector<std::string>& asked) {
  std::vector<std::string> argv{"/usr/bin/env", "ffprobe", "-v", "error"};
  argv.insert(argv.end(), asked.begin(), asked.end());
  argv.insert(argv.end(), {"-of", "csv=p=0", video.string()});
  const auto result = test_support::RunProcess(argv, video.parent_path());
  EXPECT_EQ(result.exit_code, 0) << result.err;
  return result.out.substr(0, result.out.find('\n'));
}

TEST_F(DemoIntro, TheVideoHasTheSizeAndTheSound) {
  const auto out = folder_->path() / "demo.mp4";
  const auto result = test_support::RunProcess(
      {INTROKIT_BINARY, "video", capture().folder.string(), out.string()}, folder_->path());
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_NE(result.out.find("encoding"), std::string::npos) << result.out;
  EXPECT_EQ(Streams(out), (std::vector<std::string>{"video,960,720", "audio"}));
  // What browsers play: H.264 Main without B-frames, 4:2:0 (ffprobe gives
  // the fields in its own order).
  EXPECT_EQ(Probe(out, {"-select_streams", "v", "-show_entries",
                        "stream=codec_name,profile,pix_fmt,has_b_frames"}),
            "h264,Main,0,yuv420p");
  // Each distinct picture once (and the last one again for a tick, which
  // ends the video), and as long as the run to within one retrace.
  EXPECT_EQ(Probe(out, {"-select_streams", "v", "-show_entries", "stream=nb_frames"}), "407");
  const double seconds = std::stod(Probe(out, {"-show_entries", "format=duration"}));
  EXPECT_NEAR(seconds, 63.734, 1.0 / 70) << "the video lasts as long as the run";
  const double video_seconds =
      std::stod(Probe(out, {"-select_streams", "v", "-show_entries", "stream=duration"}));
  EXPECT_NEAR(video_seconds, 63.734, 1.0 / 70) << "the pictures last as long as the run";
}

TEST_F(DemoIntro, WithoutAudioTheVideoIsSilent) {
  test_support::TempFolder silent;
  std::filesystem::copy(capture().folder, silent.path() / "capture",
                        std::filesystem::copy_options::recursive);
  std::filesystem::remove(silent.path() / "capture" / "audio.wav");
  const auto out = silent.path() / "silent.mp4";
  const auto result =
      test_support::RunProcess({INTROKIT_BINARY, "video", (silent.path() / "capture").string(),
                                out.string(), "--size", "320x240"},
                               silent.path());
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_NE(result.err.find("silent"), std::string::npos) << result.err;
  EXPECT_EQ(Streams(out), (std::vector<std::string>{"video,320,240"}));
}

}  // namespace
}  // namespace e2e
