// A run from a script line in the window, in real time: unseen up to the
// line, then shown and paced from there, its title naming the line and
// the run's time.
#include <gtest/gtest.h>

#include <chrono>

#include "e2e/background_process.h"
#include "e2e/intro_folder.h"
// Last: the X headers define macros that clash with names above.
#include "e2e/x_display.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

TEST(StartLineWindow, TheWindowShowsTheRunFromTheLineInRealTime) {
  XServer x;
  if (!x.ok()) GTEST_SKIP() << "Xvfb is not installed";
  XClient client(x.display());
  ASSERT_TRUE(client.ok());
  IntroFolder folder;
  folder.Kit({"demo", "."});
  // Line 35 is the end marker, at 62.835 s: what is left is the fade,
  // 0.899 s of intro, shown at 1:02 and 1:03.
  const auto started = std::chrono::steady_clock::now();
  BackgroundProcess run({INTRO_BINARY, "-RUN"}, folder.path(),
                        {{"DISPLAY", x.display()},
                         {"INTRO_HOST", "sdl"},
                         {"SDL_AUDIODRIVER", "dummy"},
                         {"INTRO_SCALE", "1"},
                         {"INTRO_START_LINE", "35"},
                         {"INTRO_TITLE", "demo"}});
  EXPECT_TRUE(client.TitleStartingWith("demo - intro.dlg:35 - 1:0", 20s)) << run.err();
  ASSERT_EQ(run.Wait(60s), 0) << run.err();
  EXPECT_EQ(run.err(), "");
  // Paced from the line on, not from the run's start.
  EXPECT_GE(std::chrono::steady_clock::now() - started, 899ms);
}

}  // namespace
}  // namespace e2e
