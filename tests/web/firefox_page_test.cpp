// The player page in headless Firefox ESR: its fast test mode gives the
// frames of the headless capture, as in Chromium.
#include "web/probe.h"

namespace {

using namespace page_test;

TEST_F(WebPage, TheDemoInFirefoxShowsTheFramesOfTheHeadlessCapture) {
  if (!FindProgram("firefox-esr")) GTEST_SKIP() << "firefox-esr is not installed";
  IntroFolder intro;
  intro.Kit({"demo", "."});
  const e2e::RunResult native = intro.Run({"-RUN"});
  ASSERT_EQ(native.process.exit_code, 0);
  Publish(intro, "demo");
  Server server(site_.path(), site_.path(), kReportServer);
  ASSERT_NE(server.port(), 0);

  const ProbeResult page =
      BrowseWithProbe(ProbeBrowser::kFirefox, site_.path(), server, "index.html", "test=fast");
  ASSERT_TRUE(page.reported);
  EXPECT_EQ(page.title, "done exit=0 frames=" + std::to_string(native.capture.frames.size()));
  std::vector<std::string> expected;
  for (const e2e::Frame& frame : native.capture.frames)
    expected.push_back(FrameHash(native.capture.Image(frame.file)));
  EXPECT_EQ(page.hashes, expected);
}

}  // namespace
