// One run of the bank whose script holds only the end marker: the built-in
// opening, the fade, and the capture of it as a person and a video tool see
// them. The run is made once and shared by the checks below.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <sstream>

#include "e2e/intro_folder.h"

namespace e2e {
namespace {

Rgb Picture(int x, int y) { return ShownPaletteEntry(1 + (x + y) % 250); }

class EndMarkerRun : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new IntroFolder;
    folder_->AddStandardBank("-EOT-\n");
    run_ = new RunResult(folder_->Run());
  }
  static void TearDownTestSuite() {
    delete run_;
    delete folder_;
    run_ = nullptr;
    folder_ = nullptr;
  }
  void SetUp() override { ASSERT_EQ(run_->process.exit_code, 0) << run_->process.err; }

  static const Capture& capture() { return run_->capture; }
  static const std::filesystem::path& folder() { return folder_->path(); }

 private:
  static inline IntroFolder* folder_ = nullptr;
  static inline RunResult* run_ = nullptr;
};

TEST_F(EndMarkerRun, PlaysTheFiveOpeningLinesAndEndsWithZeroInGraphicsMode) {
  EXPECT_EQ(capture().SummaryNumber("exit_code"), 0);
  EXPECT_EQ(capture().SummaryNumber("video_mode"), 0x13);
  const std::vector<std::string> opening = {"S[starbase.pcx]", "=Space Station Liberty", "P2",
                                            "=High above Earth (2030 AD).", "P2"};
  ASSERT_EQ(capture().script.size(), opening.size());
  for (size_t i = 0; i < opening.size(); ++i) EXPECT_EQ(capture().script[i][2], opening[i]);
  for (const auto& entry : std::filesystem::directory_iterator(folder()))
    EXPECT_NE(entry.path().extension(), ".$$$") << "the temporary file is left behind";
}

TEST_F(EndMarkerRun, ShowsThePictureInItsColoursAndPausesTwoHundredRetraces) {
  const auto first_pause = capture().LineRetrace("P2");
  const auto second_line = capture().LineRetrace("=High above Earth (2030 AD).");
  ASSERT_TRUE(first_pause && second_line);
  // The start-up's joystick detection (15536 reads of a game port without a
  // stick) runs across the first retrace.
  EXPECT_EQ(*first_pause, 2u);
  EXPECT_EQ(*second_line, 202u);

  const png::RgbImage shown = capture().ImageAtRetrace(*first_pause + 1);
  for (int y = 0; y < 145; y += 7) {
    for (int x = 0; x < 320; x += 11)
      ASSERT_EQ(PixelAt(shown, x, y), Picture(x, y)) << x << "," << y;
  }
  // The narration cleared the panel: colour 0 of the picture's palette there.
  EXPECT_EQ(PixelAt(shown, 300, 190), ShownPaletteEntry(0));
}

TEST_F(EndMarkerRun, EndsWithAFadeOfTheBrightestComponentPlusOneRetraces) {
  // The last pause begins at retrace 202 and lasts 200; the brightest
  // component of the test palette is 63: 64 fade steps, one retrace each.
  EXPECT_EQ(capture().SummaryNumber("retraces"), 466);
  const png::RgbImage final_image = capture().Image("final.png");
  for (size_t i = 0; i < final_image.pixels.size(); ++i) ASSERT_EQ(final_image.pixels[i], 0) << i;
}

// Retraces come 70.086 times a second (800 x 449 dots at 25.175 MHz),
// the first 13.3 ms after power-on: retrace n at 13.3 + (n - 1) x 14.268 ms.
TEST_F(EndMarkerRun, CaptureTimesAreTheVirtualMillisecondsOfTheRetraces) {
  struct Row {
    size_t index;
    uint64_t retrace, ms;
  };
  const std::vector<Row> frames = {
      {1, 2, 27}, {2, 3, 41}, {3, 203, 2895}, {4, 404, 5763}, {66, 466, 6647}};
  ASSERT_EQ(capture().frames.size(), 66u);
  for (const Row& row : frames) {
    const Frame& f = capture().frames[row.index - 1];
    EXPECT_EQ(f.retrace, row.retrace) << "frame " << row.index;
    EXPECT_EQ(f.ms, row.ms) << "frame " << row.index;
  }
  const std::vector<std::vector<std::string>> script = {
      {"1", "15", "S[starbase.pcx]"},
      {"2", "27", "=Space Station Liberty"},
      {"2", "27", "P2"},
      {"202", "2882", "=High above Earth (2030 AD)."},
      {"202", "2882", "P2"}};
  EXPECT_EQ(capture().script, script);
  EXPECT_EQ(capture().SummaryNumber("virtual_ms"), 6647);
  EXPECT_EQ(capture().SummaryNumber("frames"), 66);
}

// The "duration" lines of frames.ffconcat, in microseconds.
std::vector<int64_t> ConcatDurations(const std::filesystem::path& list) {
  std::istringstream in(test_support::ReadText(list));
  std::vector<int64_t> durations;
  for (std::string word; in >> word;) {
    if (word != "duration") continue;
    std::string seconds;
    in >> seconds;
    const size_t point = seconds.find('.');
    EXPECT_EQ(seconds.size() - point, 7u) << seconds;
    durations.push_back(std::stoll(seconds.substr(0, point)) * 1'000'000 +
                        std::stoll(seconds.substr(point + 1)));
  }
  return durations;
}

TEST_F(EndMarkerRun, ConcatDurationsLastUntilTheNextFrameAndAddUpToTheRun) {
  const std::vector<int64_t> durations = ConcatDurations(capture().folder / "frames.ffconcat");
  ASSERT_EQ(durations.size(), 66u);
  // One retrace, then the pause of 200 and the 201 retraces up to the fade.
  EXPECT_EQ(durations[0], 14268);
  EXPECT_EQ(durations[1], 2853624);
  EXPECT_EQ(durations[2], 2867892);
  EXPECT_EQ(durations[3], 14268);
  // From the first frame (27 ms) to the run's end (6647 ms).
  int64_t total = 0;
  for (int64_t d : durations) total += d;
  EXPECT_EQ(total, 6620463);
}

TEST_F(EndMarkerRun, CaptureFilesHaveTheirFormatsAndFfmpegReadsTheList) {
  EXPECT_EQ(test_support::ReadText(capture().folder / "frames.tsv").substr(0, 22),
            "index\tretrace\tms\tfile\n");
  EXPECT_EQ(test_support::ReadText(capture().folder / "script.tsv").substr(0, 16),
            "retrace\tms\tline\n");
  uint64_t previous = 0;
  for (size_t i = 0; i < capture().frames.size(); ++i) {
    const Frame& f = capture().frames[i];
    EXPECT_EQ(f.index, i + 1);
    EXPECT_GT(f.retrace, previous);
    previous = f.retrace;
    const png::RgbImage image = capture().Image(f.file);
    ASSERT_EQ(image.width, 320u);
    ASSERT_EQ(image.height, 200u);
  }
  // Consecutive frames differ: a frame is written only when the image changed.
  for (size_t i = 1; i < capture().frames.size(); ++i) {
    EXPECT_NE(capture().Image(capture().frames[i - 1].file).pixels,
              capture().Image(capture().frames[i].file).pixels);
  }
  if (std::system("command -v ffmpeg >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "ffmpeg is not installed";
  // The video at 70 frames a second, as the README makes it: one output
  // frame per line of the frame checksums.
  const auto result = test_support::RunProcess(
      {"/bin/sh", "-c",
       "ffmpeg -v error -f concat -i frames.ffconcat -vf fps=70 -f framecrc - | grep -c '^0,'"},
      capture().folder);
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_NEAR(std::stod(result.out) / 70, 6.62, 0.1) << "the video lasts as long as the run";
}

// Paced by the wall clock, the same run shows the same frames at the same
// retraces and takes at least as long as its 6633 virtual milliseconds.
TEST_F(EndMarkerRun, RealTimeRunShowsTheSameFramesAndLastsAsLongAsTheIntro) {
  IntroFolder paced;
  paced.AddStandardBank("-EOT-\n");
  const auto start = std::chrono::steady_clock::now();
  const RunResult run = paced.Run({"-RUN"}, {{"INTRO_SPEED", "realtime"}});
  const auto wall = std::chrono::steady_clock::now() - start;
  ASSERT_EQ(run.process.exit_code, 0) << run.process.err;
  EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(wall).count(), 6633);
  EXPECT_EQ(run.capture.summary, capture().summary);
  ASSERT_EQ(run.capture.frames.size(), capture().frames.size());
  for (size_t i = 0; i < run.capture.frames.size(); ++i) {
    EXPECT_EQ(run.capture.frames[i].retrace, capture().frames[i].retrace);
    EXPECT_EQ(run.capture.frames[i].ms, capture().frames[i].ms);
    EXPECT_EQ(run.capture.Image(run.capture.frames[i].file).pixels,
              capture().Image(capture().frames[i].file).pixels);
  }
}

}  // namespace
}  // namespace e2e
