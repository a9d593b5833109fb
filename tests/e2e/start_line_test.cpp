// A run that starts at a script line (INTRO_START_LINE) is the full run
// seen from the first retrace after that line began: the same frames at the
// same retraces, the same pictures, the same sound, times shifted by the
// start_ms its summary gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "e2e/intro_folder.h"

namespace e2e {
namespace {

// The samples of a capture's WAV (its data chunk, without a pad byte).
std::string WavSamples(const Capture& capture) {
  const std::string bytes = test_support::ReadText(capture.folder / "audio.wav");
  if (bytes.size() < 44) return {};
  const uint32_t size = uint32_t(uint8_t(bytes[40])) | uint32_t(uint8_t(bytes[41])) << 8 |
                        uint32_t(uint8_t(bytes[42])) << 16 | uint32_t(uint8_t(bytes[43])) << 24;
  return bytes.substr(44, size);
}

class StartLine : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = std::make_unique<IntroFolder>();
    folder_->Kit({"demo", "."});
    full_ = std::make_unique<RunResult>(folder_->Run());
    ASSERT_EQ(full_->process.exit_code, 0) << full_->process.err;
    // Each run writes its capture into the same folder: the full run's is
    // kept aside.
    const std::filesystem::path kept = folder_->path() / "full-run";
    std::filesystem::rename(full_->capture.folder, kept);
    full_->capture.folder = kept;
  }
  static void TearDownTestSuite() {
    full_.reset();
    folder_.reset();
  }
  static RunResult RunFrom(const std::string& line) {
    return folder_->Run({"-RUN"}, {{"INTRO_START_LINE", line}});
  }

  static std::unique_ptr<IntroFolder> folder_;
  static std::unique_ptr<RunResult> full_;
};
std::unique_ptr<IntroFolder> StartLine::folder_;
std::unique_ptr<RunResult> StartLine::full_;

TEST_F(StartLine, ARunFromALineIsTheFullRunFromThatRetraceOn) {
  const Capture& full = full_->capture;
  struct Case {
    const char* line;
    const char* text;  // the script's line of that number; none for the end marker
  };
  const Case cases[] = {
      {"1", "' The command deck, the docking, the signal."},
      {"3", "+Commander, the supply shuttle Kestrel is on final approach."},
      {"9", "A[docking.ani ]"},
      {"20", "I3"},     // the speaker line after it begins before the next retrace
      {"35", nullptr},  // -EOT-: the fade at the end
  };
  const std::string full_audio = WavSamples(full);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("INTRO_START_LINE=") + c.line);
    const RunResult run = RunFrom(c.line);
    const Capture& from = run.capture;
    EXPECT_EQ(run.process.exit_code, 0) << run.process.err;
    EXPECT_EQ(run.process.err, "");
    EXPECT_EQ(from.SummaryNumber("start_line"), std::stoll(c.line));
    EXPECT_EQ(from.SummaryNumber("virtual_ms"), 63734);
    EXPECT_EQ(from.SummaryNumber("retraces"), 4467);
    const int64_t start_ms = from.SummaryNumber("start_ms");
    ASSERT_FALSE(from.frames.empty());
    const uint64_t start = from.frames[0].retrace;
    if (c.text) {
      // The line began within the retrace before the record's start.
      const auto began = full.LineRetrace(c.text);
      ASSERT_TRUE(began);
      EXPECT_EQ(start, *began + 1);
      ASSERT_FALSE(from.script.empty());
      EXPECT_EQ(from.script[0][2], c.text);
      EXPECT_EQ(from.script[0][1], "0");
    }
    // The first frame is the picture shown at that retrace; then every
    // frame of the full run from there, at the same retrace and moment.
    EXPECT_EQ(from.frames[0].ms, 0u);
    EXPECT_EQ(from.Image(from.frames[0].file).pixels, full.ImageAtRetrace(start).pixels);
    std::vector<Frame> expected;
    for (const Frame& f : full.frames) {
      if (f.retrace > start) expected.push_back(f);
    }
    ASSERT_EQ(from.frames.size(), expected.size() + 1);
    for (size_t i = 0; i < expected.size(); ++i) {
      const Frame& got = from.frames[i + 1];
      ASSERT_EQ(got.retrace, expected[i].retrace) << "frame " << got.index;
      ASSERT_EQ(got.ms + start_ms, expected[i].ms) << "frame " << got.index;
      ASSERT_EQ(from.Image(got.file).pixels, full.Image(expected[i].file).pixels)
          << "frame " << got.index;
    }
    // The sound from the start on: the full run's last bytes, beginning
    // with the byte that was playing at start_ms.
    const std::string audio = WavSamples(from);
    ASSERT_FALSE(audio.empty());
    ASSERT_LE(audio.size(), full_audio.size());
    const size_t skipped = full_audio.size() - audio.size();
    EXPECT_TRUE(full_audio.compare(skipped, audio.size(), audio) == 0);
    const int64_t rate = full.SummaryNumber("output_rate");
    const int64_t due = (start_ms - full.SummaryNumber("audio_start_ms")) * rate / 1000;
    EXPECT_LE(std::abs(static_cast<int64_t>(skipped) - due), rate / 1000 * 2) << skipped;
  }
}

TEST_F(StartLine, ALineNeverReachedIsSaidAndTheRunEndsAsItWould) {
  // Line 36 is past the end marker; 71 past the 70 lines the player stores.
  for (const char* line : {"36", "71"}) {
    const RunResult run = RunFrom(line);
    EXPECT_EQ(run.process.exit_code, 0);
    EXPECT_EQ(run.process.err, std::string("intro: intro.dlg:") + line +
                                   ": this line is never reached; the run ends as it would\n");
    EXPECT_EQ(run.capture.SummaryNumber("exit_code"), 0);
    EXPECT_EQ(run.capture.SummaryNumber("start_ms"), 63734);
    // Nothing to see but the end: the final screen.
    EXPECT_TRUE(run.capture.frames.empty());
    EXPECT_EQ(run.capture.Image("final.png").pixels, full_->capture.Image("final.png").pixels);
  }
}

TEST_F(StartLine, ScriptedInputBeforeTheLineStillApplies) {
  // Escape held at 3 s: the first wait after it fades and ends the run, so
  // line 20 is never reached.
  const RunResult run =
      folder_->Run({"-RUN"}, {{"INTRO_START_LINE", "20"}, {"INTRO_INPUT", "3000:down:Escape"}});
  EXPECT_EQ(run.process.exit_code, 10);
  EXPECT_EQ(run.process.err,
            "intro: intro.dlg:20: this line is never reached; the run ends as it would\n");
}

}  // namespace
}  // namespace e2e
