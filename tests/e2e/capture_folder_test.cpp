// The capture folder as a person finds it after runs of the demo: a folder
// used before holds this run's files only, a disk that fills up still gets
// the summary with the program's code, and the size limit ends the run with
// one line. Whatever ended the run, frames.tsv names every frame there is,
// each one whole, and nothing else.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>

#include "e2e/intro_folder.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// The frames' files in frames/ that look like the capture's own.
std::set<std::string> FrameFiles(const fs::path& capture) {
  std::set<std::string> files;
  for (const auto& entry : fs::directory_iterator(capture / "frames")) {
    const std::string name = entry.path().filename().string();
    if (name.size() == 10 && name.substr(6) == ".png") files.insert("frames/" + name);
  }
  return files;
}

// frames.tsv, the frames' files and the summary agree, and every frame is
// a whole 320 x 200 picture.
void ExpectWholeFrames(const Capture& capture) {
  std::set<std::string> listed;
  for (const Frame& frame : capture.frames) {
    listed.insert(frame.file);
    const png::RgbImage image = capture.Image(frame.file);
    EXPECT_EQ(image.width, 320u) << frame.file;
    EXPECT_EQ(image.height, 200u) << frame.file;
  }
  EXPECT_EQ(listed, FrameFiles(capture.folder));
  EXPECT_EQ(capture.SummaryNumber("frames"), static_cast<int64_t>(capture.frames.size()));
  EXPECT_FALSE(fs::exists(capture.folder / "summary.json.tmp"));
}

class CaptureFolder : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    demo_ = std::make_unique<IntroFolder>();
    demo_->Kit({"demo", "."});
  }
  static void TearDownTestSuite() { demo_.reset(); }

  // Runs the demo headless into `capture`, as it is.
  static test_support::ProcessResult Run(const fs::path& capture,
                                         std::map<std::string, std::string> environment = {}) {
    environment["INTRO_HOST"] = "headless";
    environment["INTRO_CAPTURE"] = capture.string();
    return test_support::RunProcess({INTRO_BINARY, "-RUN"}, demo_->path(), environment);
  }

  static std::unique_ptr<IntroFolder> demo_;
};
std::unique_ptr<IntroFolder> CaptureFolder::demo_;

TEST_F(CaptureFolder, AFolderUsedBeforeHoldsOnlyTheNewRunsFiles) {
  test_support::TempFolder folder;
  const fs::path capture = folder.path() / "capture";
  ASSERT_EQ(Run(capture).exit_code, 0);
  ASSERT_EQ(IntroFolder::ReadCapture(capture).frames.size(), 406u);
  ASSERT_TRUE(fs::exists(capture / "audio.wav"));
  // The person's own files, and a link where the capture writes a file.
  folder.Write("capture/notes.txt", "mine");
  folder.Write("capture/frames/cover.png", "mine");
  folder.Write("capture/frames/0001.png", "mine");
  folder.Write("elsewhere.txt", "keep me");
  fs::create_symlink(folder.path() / "elsewhere.txt", capture / "text.txt");

  // A silent run, cut short by the emergency exit in the opening pause.
  const auto second =
      Run(capture, {{"INTRO_SB", "none"}, {"INTRO_INPUT", "1500:down:LeftAlt;1600:tap:Q"}});
  ASSERT_EQ(second.exit_code, 255) << second.err;
  const Capture run = IntroFolder::ReadCapture(capture);
  EXPECT_LT(run.frames.size(), 100u);
  ExpectWholeFrames(run);
  EXPECT_FALSE(fs::exists(capture / "audio.wav"));
  EXPECT_EQ(run.SummaryNumber("audio_bytes"), 0);
  // It ended in text mode: the text screen is a file of its own, the last
  // run's final picture is gone, the link's target is untouched.
  EXPECT_EQ(run.SummaryNumber("video_mode"), 3);
  EXPECT_FALSE(fs::exists(capture / "final.png"));
  EXPECT_FALSE(fs::is_symlink(capture / "text.txt"));
  EXPECT_EQ(fs::file_size(capture / "text.txt"), 25u * 81);
  EXPECT_EQ(test_support::ReadText(folder.path() / "elsewhere.txt"), "keep me");
  for (const char* mine : {"notes.txt", "frames/cover.png", "frames/0001.png"})
    EXPECT_EQ(test_support::ReadText(capture / mine), "mine") << mine;
}

TEST_F(CaptureFolder, AFramesFolderThatIsALinkIsRefused) {
  test_support::TempFolder folder;
  fs::create_directories(folder.path() / "other");
  folder.Write("other/000001.png", "not a frame");
  fs::create_directories(folder.path() / "capture");
  fs::create_directory_symlink(folder.path() / "other", folder.path() / "capture" / "frames");
  const auto result = Run(folder.path() / "capture");
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_EQ(result.err, "intro: INTRO_CAPTURE: " + (folder.path() / "capture/frames").string() +
                            " is a symbolic link, not a folder\n");
  EXPECT_EQ(test_support::ReadText(folder.path() / "other/000001.png"), "not a frame");
}

TEST_F(CaptureFolder, TheSizeLimitEndsTheRunWithOneLine) {
  test_support::TempFolder folder;
  const fs::path capture = folder.path() / "capture";
  const auto result = Run(capture, {{"INTRO_CAPTURE_LIMIT_MB", "1"}});
  EXPECT_EQ(result.exit_code, 3);
  EXPECT_EQ(result.err,
            "intro: the capture is incomplete: it reached its size limit of 1 MiB "
            "(INTRO_CAPTURE_LIMIT_MB)\n");
  const Capture run = IntroFolder::ReadCapture(capture);
  ExpectWholeFrames(run);
  // The run ended there, through the program's exit, with the capture's code.
  EXPECT_EQ(run.SummaryNumber("exit_code"), 3);
  EXPECT_LT(run.SummaryNumber("virtual_ms"), 63734);
  EXPECT_GT(run.frames.size(), 10u);
  uintmax_t counted = fs::file_size(capture / "frames.tsv") +
                      fs::file_size(capture / "script.tsv") + fs::file_size(capture / "audio.wav");
  for (const Frame& frame : run.frames) counted += fs::file_size(capture / frame.file);
  EXPECT_LE(counted, uintmax_t{1} << 20);
  // What was captured still makes a video.
  EXPECT_TRUE(fs::exists(capture / "frames.ffconcat"));
}

// A file system of 300 KiB of its own (tmpfs in a mount namespace of the
// test's own user namespace) holds the capture: the disk is full after a
// few frames.
TEST_F(CaptureFolder, AFullDiskStillGetsTheSummaryWithTheProgramsCode) {
  test_support::TempFolder folder;
  fs::create_directories(folder.path() / "disk");
  const std::string script =
      "mount -t tmpfs -o size=300k tmpfs \"$1\" || exit 99\n"
      "\"$2\" -RUN; code=$?\n"
      "cp -R \"$1/capture\" \"$3\"; exit $code\n";
  const auto result = test_support::RunProcess(
      {"/usr/bin/unshare", "--user", "--map-root-user", "--mount", "/bin/sh", "-c", script, "sh",
       (folder.path() / "disk").string(), INTRO_BINARY, (folder.path() / "copy").string()},
      demo_->path(),
      {{"INTRO_HOST", "headless"}, {"INTRO_CAPTURE", (folder.path() / "disk/capture").string()}});
  if (result.exit_code == 99 || !fs::exists("/usr/bin/unshare"))
    GTEST_SKIP() << "no tmpfs of our own here: " << result.err;
  EXPECT_EQ(result.exit_code, 3);
  EXPECT_NE(result.err.find("intro: the capture is incomplete: cannot write "), std::string::npos);
  EXPECT_NE(result.err.find(": No space left on device\n"), std::string::npos) << result.err;
  const Capture run = IntroFolder::ReadCapture(folder.path() / "copy");
  EXPECT_EQ(run.SummaryNumber("exit_code"), 0);
  EXPECT_EQ(run.SummaryNumber("virtual_ms"), 63734);
  EXPECT_GT(run.frames.size(), 0u);
  EXPECT_LT(run.frames.size(), 406u);
  ExpectWholeFrames(run);
  // The audio did not fit: no half-written file is left.
  EXPECT_FALSE(fs::exists(folder.path() / "copy/audio.wav"));
}

}  // namespace
}  // namespace e2e
