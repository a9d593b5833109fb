// The window host under a real X server (Xvfb): the same run as headless.
#include <gtest/gtest.h>

#include <cstdlib>

#include "e2e/intro_folder.h"

namespace e2e {
namespace {

TEST(Window, RunsTheIntroInAWindowWithTheSameFramesAsHeadless) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "xvfb-run is not installed";
  IntroFolder folder;
  folder.AddStandardBank("=In a window\nP1\n-EOT-\n");
  const RunResult headless = folder.Run();
  ASSERT_EQ(headless.process.exit_code, 0);

  const auto windowed =
      test_support::RunProcess({"/usr/bin/xvfb-run", "-a", INTRO_BINARY, "-RUN"}, folder.path(),
                               {{"INTRO_HOST", "sdl"},
                                {"INTRO_SPEED", "fast"},
                                {"INTRO_CAPTURE", (folder.path() / "windowed").string()}});
  ASSERT_EQ(windowed.exit_code, 0) << windowed.err;
  EXPECT_EQ(windowed.err.find("no window"), std::string::npos) << windowed.err;
  const Capture capture = IntroFolder::ReadCapture(folder.path() / "windowed");
  ASSERT_EQ(capture.frames.size(), headless.capture.frames.size());
  for (size_t i = 0; i < capture.frames.size(); ++i) {
    EXPECT_EQ(capture.frames[i].retrace, headless.capture.frames[i].retrace);
    EXPECT_EQ(capture.Image(capture.frames[i].file).pixels,
              headless.capture.Image(headless.capture.frames[i].file).pixels);
  }
}

}  // namespace
}  // namespace e2e
