// `introkit play DIR`: the starter built with its check and played by the
// real player, headless here, from a script line, into a capture folder.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "e2e/background_process.h"
#include "e2e/intro_folder.h"

namespace e2e {
namespace {

// Each test gets a fixture of its own, with a fresh folder and starter project, so a test may
// rewrite the script in `proj` without affecting the others.
class Play : public ::testing::Test {
 protected:
  // IntroFolder::Kit asserts success, and a fatal failure in SetUp keeps GoogleTest from running
  // the test body.
  void SetUp() override { folder_.Kit({"new", "proj"}); }

  // Unlike IntroFolder::Kit, this hands back the result without expecting exit code 0, so the
  // tests can check refusals and their messages.
  test_support::ProcessResult Kit(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{INTROKIT_BINARY};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return test_support::RunProcess(argv, folder_.path());
  }

  IntroFolder folder_;
};

TEST_F(Play, PlaysTheBuildFromALineAsThePlayerDoes) {
  const auto played = Kit({"play", "proj", "--at", "9", "--headless", "--capture", "cap"});
  ASSERT_EQ(played.exit_code, 0) << played.err;
  // The whole error output is compared, so one extra warning line fails the test too.
  EXPECT_EQ(played.err, "proj/intro.dlg:9: playing from here\n");
  const Capture capture = IntroFolder::ReadCapture(folder_.path() / "cap");
  EXPECT_EQ(capture.SummaryNumber("start_line"), 9);
  ASSERT_FALSE(capture.script.empty());
  // Column 2 of a script row is the line's text; columns 0 and 1 are the retrace and the
  // milliseconds.
  EXPECT_EQ(capture.script[0][2], "-Then show me what the bay looks like.");

  // The player itself, in the build, from the same line: the same record.
  const auto direct =
      test_support::RunProcess({INTRO_BINARY, "-RUN"}, folder_.path() / "proj/build",
                               {{"INTRO_HOST", "headless"},
                                {"INTRO_START_LINE", "9"},
                                {"INTRO_CAPTURE", (folder_.path() / "direct").string()}});
  ASSERT_EQ(direct.exit_code, 0) << direct.err;
  const Capture expected = IntroFolder::ReadCapture(folder_.path() / "direct");
  EXPECT_EQ(capture.summary, expected.summary);
  // The sizes must agree before the loop, which uses one index for both captures.
  ASSERT_EQ(capture.frames.size(), expected.frames.size());
  for (size_t i = 0; i < capture.frames.size(); ++i) {
    // Decoded pixels are compared, not file names or the bytes of the PNG files.
    EXPECT_EQ(capture.Image(capture.frames[i].file).pixels,
              expected.Image(expected.frames[i].file).pixels);
  }
}

TEST_F(Play, AScriptTheCheckRefusesIsNotPlayed) {
  // The name is written with a space before the bracket, while the expected message quotes it
  // without one.
  folder_.folder().Write("proj/intro.dlg", "A[nothere.ani ]\n-EOT-\n");
  const auto played = Kit({"play", "proj", "--headless", "--capture", "cap"});
  EXPECT_EQ(played.exit_code, 1);
  EXPECT_NE(played.err.find("proj/intro.dlg:1: error: A line names \"nothere.ani\""),
            std::string::npos)
      << played.err;
  EXPECT_EQ(played.err.find("playing from here"), std::string::npos);
  // The build's hint is for `introkit build`, not for play.
  EXPECT_EQ(played.err.find("--allow-errors"), std::string::npos);
  // No capture folder means that the refusal came before a run began to record.
  EXPECT_FALSE(std::filesystem::exists(folder_.path() / "cap"));
}

TEST_F(Play, ASignalEndsThePlayerThroughItsExitAndPlayEndsWithItsCode) {
  BackgroundProcess play({INTROKIT_BINARY, "play", "proj", "--at", "3", "--headless"},
                         folder_.path(), {{"INTRO_SPEED", "realtime"}});
  // Polls every 10 ms for up to 10 seconds. The loop also ends on a timeout, so the assertion
  // after it tells the two endings apart.
  for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
       std::chrono::steady_clock::now() < end &&
       play.err().find("playing from here") == std::string::npos;)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(play.err(), "proj/intro.dlg:3: playing from here\n");
  play.Signal(SIGTERM);
  // 128 + 15: the player's own code for SIGTERM, passed on.
  EXPECT_EQ(play.Wait(std::chrono::seconds(10)), 143);
}

TEST_F(Play, AWatchedHeadlessRunPlaysAgainFromTheSavedLineIntoItsCapture) {
  auto err_says = [](BackgroundProcess& process, const std::string& text) {
    for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
         std::chrono::steady_clock::now() < end;
         std::this_thread::sleep_for(std::chrono::milliseconds(10))) {
      if (process.err().find(text) != std::string::npos) return true;
    }
    return false;
  };
  BackgroundProcess watch(
      {INTROKIT_BINARY, "play", "proj", "--watch", "--headless", "--at", "3", "--capture", "cap"},
      folder_.path(), {{"INTRO_SPEED", "realtime"}});
  ASSERT_TRUE(err_says(watch, "proj/intro.dlg:3: playing from here\n")) << watch.err();
  std::string script = test_support::ReadText(folder_.path() / "proj/intro.dlg");
  const std::string line = "-Then show me what the bay looks like.";
  script.replace(script.find(line), line.size(), "-Then show me the bay.");
  folder_.folder().Write("proj/.~intro.dlg", script);
  // A rename within one folder replaces the script in a single step, so the watch can't read a
  // half-written file.
  std::filesystem::rename(folder_.path() / "proj/.~intro.dlg", folder_.path() / "proj/intro.dlg");
  // The second run starts at the edited line, 9, not at the 3 given with --at.
  ASSERT_TRUE(err_says(watch, "proj/intro.dlg:9: playing from here\n")) << watch.err();
  // The watch's end stops the run playing, which finishes its record.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  watch.Signal(SIGTERM);
  // The watch itself ends with 0; the 143 (128 + 15) expected below is the player's code, read
  // from the capture's summary.
  ASSERT_EQ(watch.Wait(std::chrono::seconds(10)), 0) << watch.err();
  const Capture capture = IntroFolder::ReadCapture(folder_.path() / "cap");
  EXPECT_EQ(capture.SummaryNumber("start_line"), 9);
  EXPECT_EQ(capture.SummaryNumber("exit_code"), 143);
  ASSERT_FALSE(capture.script.empty());
  EXPECT_EQ(capture.script[0][2], "-Then show me the bay.");
}

TEST_F(Play, ALineNumberOutOfRangeIsAWrongCommandLine) {
  // 0 and 65536 lie just outside the range at either end; 9x starts with a valid number, so a
  // parser that stopped at the first non-digit would accept it.
  for (const char* line : {"0", "65536", "9x"}) {
    const auto played = Kit({"play", "proj", "--at", line, "--headless"});
    // A wrong command line gives 2, distinct from the 1 of a script that the check refuses.
    EXPECT_EQ(played.exit_code, 2) << line;
    EXPECT_NE(played.err.find("--at: not a script line number from 1 to 65535"), std::string::npos)
        << played.err;
  }
}

}  // namespace
}  // namespace e2e
