// The window's display going away under a run: the X server ends as in a
// crash, or the window manager kills the window's client (xdotool's
// windowkill, as a window manager's "kill" does). The run ends through the
// program's own exit with the host's code 4, finishes its capture and
// leaves no temporary file.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

#include "e2e/animated_bank.h"
#include "e2e/background_process.h"
#include "e2e/intro_folder.h"
#include "e2e/x_display.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

constexpr const char* kTitle = "Intro player";
constexpr const char* kLossLine = "intro: the window's display is gone; the run ends\n";

enum class Loss { kServerEnds, kWindowKilled };
enum class When { kPlaying, kHoldingTheFatalScreen };

TEST(DisplayLoss, EndsTheRunThroughItsExitWith4AndFinishesTheCapture) {
  const struct {
    Loss loss;
    When when;
    const char* name;
  } cases[] = {
      {Loss::kServerEnds, When::kPlaying, "the server ends while the run plays"},
      {Loss::kWindowKilled, When::kPlaying, "the window is killed while the run plays"},
      {Loss::kServerEnds, When::kHoldingTheFatalScreen,
       "the server ends while the fatal screen is held"},
  };
  IntroFolder folder;
  AddAnimatedBank(folder);
  const auto capture = folder.path() / "capture";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    XServer x;
    if (!x.ok()) GTEST_SKIP() << "Xvfb is not installed";
    auto client = std::make_unique<XClient>(x.display());
    ASSERT_TRUE(client->ok());
    std::filesystem::remove_all(capture);
    const bool fatal = c.when == When::kHoldingTheFatalScreen;
    // Without its bank the program stops on its fatal line at once.
    if (fatal) std::filesystem::rename(folder.path() / "intro.-0", folder.path() / "away");
    BackgroundProcess run({INTRO_BINARY, "-RUN"}, folder.path(),
                          {{"DISPLAY", x.display()},
                           {"INTRO_HOST", "sdl"},
                           {"SDL_AUDIODRIVER", "dummy"},
                           {"INTRO_CAPTURE", capture.string()}});
    const auto window = client->FindWindow(kTitle);
    ASSERT_TRUE(window) << run.err();
    if (fatal) {
      for (auto end = std::chrono::steady_clock::now() + 10s;
           run.err().find("Aborted: (") == std::string::npos &&
           std::chrono::steady_clock::now() < end;)
        std::this_thread::sleep_for(20ms);
      ASSERT_FALSE(run.Wait(300ms)) << "the window holds its text screen: " << run.err();
    } else {
      ASSERT_TRUE(WaitForTemporaryFile(folder.path())) << run.err();
    }

    // The test's own connection goes first: Xlib would end this process
    // when the server goes.
    client.reset();
    if (c.loss == Loss::kServerEnds) {
      x.Kill();
    } else {
      const std::string command = "DISPLAY=" + x.display() + " xdotool windowkill " +
                                  std::to_string(*window) + " >/dev/null 2>&1";
      ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    ASSERT_EQ(run.Wait(10s), 4) << run.err();
    EXPECT_NE(run.err().find(kLossLine), std::string::npos) << run.err();
    EXPECT_FALSE(TemporaryFilePresent(folder.path()));
    const Capture finished = IntroFolder::ReadCapture(capture);
    // The capture is finished: its summary holds the program's own code,
    // the host's 4 when it ended the run, and the last screen is there.
    EXPECT_EQ(finished.SummaryNumber("exit_code"), fatal ? 255 : 4);
    EXPECT_TRUE(std::filesystem::exists(capture / (fatal ? "text.txt" : "final.png")));
    EXPECT_TRUE(std::filesystem::exists(capture / "frames.ffconcat"));
    if (fatal) std::filesystem::rename(folder.path() / "away", folder.path() / "intro.-0");
  }
}

}  // namespace
}  // namespace e2e
