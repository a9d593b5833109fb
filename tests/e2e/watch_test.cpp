// The author's loop: `introkit play DIR --watch` keeps the starter playing
// in a window under an Xvfb of our own; each save of the script or of a
// member's source rebuilds, checks and plays again from the first line it
// touches, in the same window, and a save the check refuses keeps the last
// good run playing.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "e2e/background_process.h"
#include "e2e/intro_folder.h"
// Last: the X headers define macros that clash with names above.
#include "e2e/x_display.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

class WatchSession : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!x_.ok()) GTEST_SKIP() << "Xvfb is not installed";
    client_ = std::make_unique<XClient>(x_.display());
    ASSERT_TRUE(client_->ok());
    folder_.Kit({"new", "proj"});
  }

  std::filesystem::path project() const { return folder_.path() / "proj"; }

  std::unique_ptr<BackgroundProcess> Watch() {
    return std::make_unique<BackgroundProcess>(
        std::vector<std::string>{INTROKIT_BINARY, "play", "proj", "--watch"}, folder_.path(),
        std::map<std::string, std::string>{
            {"DISPLAY", x_.display()}, {"SDL_AUDIODRIVER", "dummy"}, {"INTRO_SCALE", "1"}});
  }

  // Saves as an editor does: the new text in a file beside it, renamed over.
  void Save(const std::string& name, const std::string& text) {
    folder_.folder().Write("proj/.~" + name, text);
    std::filesystem::rename(project() / (".~" + name), project() / name);
  }

  // Replaces line `number` (from 1) of the script and saves it.
  void EditLine(size_t number, const std::string& text) {
    std::istringstream in(test_support::ReadText(project() / "intro.dlg"));
    std::string script, line;
    for (size_t n = 1; std::getline(in, line); ++n) script += (n == number ? text : line) + "\n";
    Save("intro.dlg", script);
  }

  // Waits until standard error holds `text` `times` times.
  bool ErrSays(BackgroundProcess& watch, const std::string& text, size_t times = 1) {
    for (auto end = std::chrono::steady_clock::now() + 15s; std::chrono::steady_clock::now() < end;
         std::this_thread::sleep_for(20ms)) {
      const std::string err = watch.err();
      size_t count = 0;
      for (size_t at = err.find(text); at != std::string::npos; at = err.find(text, at + 1))
        ++count;
      if (count >= times) return true;
    }
    return false;
  }

  XServer x_;
  std::unique_ptr<XClient> client_;
  IntroFolder folder_;
};

TEST_F(WatchSession, EachSavePlaysFromTheLineItTouchesAndAnErrorKeepsTheRun) {
  auto watch = Watch();
  // The first run plays from the start, its title naming the project.
  ::Window first = 0, now = 0;
  ASSERT_TRUE(client_->TitleStartingWith("proj - ", 20s, &first)) << watch->err();

  // A speaker line rewritten: the run starts again at that line, in the
  // window that was open.
  EditLine(9, "-Then show me the bay. Now.");
  ASSERT_TRUE(ErrSays(*watch, "proj/intro.dlg:9: playing from here\n")) << watch->err();
  EXPECT_TRUE(client_->TitleStartingWith("proj - intro.dlg:9 - ", 5s, &now)) << watch->err();
  EXPECT_EQ(now, first);

  // The placed picture's source redrawn: from the first line that places
  // it; the speaker line after it has begun by the first frame.
  std::string error;
  auto scan = png::ReadIndexed(project() / "scan.png", &error);
  ASSERT_TRUE(scan) << error;
  for (uint8_t& pixel : scan->pixels) pixel = pixel == 1 ? 2 : 1;
  ASSERT_TRUE(png::WriteIndexed(project() / ".~scan.png", *scan, &error)) << error;
  std::filesystem::rename(project() / ".~scan.png", project() / "scan.png");
  ASSERT_TRUE(ErrSays(*watch, "proj/intro.dlg:5: playing from here\n")) << watch->err();
  EXPECT_TRUE(client_->TitleStartingWith("proj - intro.dlg:7 - ", 5s, &now)) << watch->err();
  EXPECT_EQ(now, first);

  // A line the check refuses: its error as the checker prints it, and the
  // run goes on (its title's time moves on).
  EditLine(11, "A[nothere.ani ]");
  ASSERT_TRUE(ErrSays(*watch, "proj/intro.dlg:11: error: ")) << watch->err();
  const auto before = client_->TitleStartingWith("proj - ", 1s);
  ASSERT_TRUE(before);
  std::optional<std::string> later;
  for (auto end = std::chrono::steady_clock::now() + 5s;
       std::chrono::steady_clock::now() < end && (!later || *later == *before);
       std::this_thread::sleep_for(50ms))
    later = client_->TitleStartingWith("proj - ", 1s);
  EXPECT_NE(later, before);
  EXPECT_EQ(watch->err().find("intro.dlg:11: playing from here"), std::string::npos);

  // Mended: played from the mended line.
  EditLine(11, "I7");
  ASSERT_TRUE(ErrSays(*watch, "proj/intro.dlg:11: playing from here\n")) << watch->err();

  // A signal ends the watch and its run.
  watch->Signal(SIGTERM);
  EXPECT_EQ(watch->Wait(10s), 0);
  EXPECT_FALSE(client_->TitleStartingWith("proj - ", 1s));
}

// A signal ends the watch and its player whatever they are doing at that
// moment: the player through its own exit path (its temporary file gone),
// its window closed, the watch with 0.
TEST_F(WatchSession, ASignalEndsTheWatchAndItsPlayerAtAnyMoment) {
  enum class Moment { kFirstBuild, kJustAfterASave, kJustAfterARestart };
  struct Case {
    const char* name;
    Moment moment;
    int signal;
    const char* line9;  // what the save writes, a text of its own each time
  };
  const Case cases[] = {
      {"while the first build is written", Moment::kFirstBuild, SIGTERM, ""},
      {"just after a save", Moment::kJustAfterASave, SIGINT, "-Then show me the bay."},
      {"as the run is asked to play again", Moment::kJustAfterARestart, SIGTERM,
       "-Show me the bay. Now."},
      {"as the run is asked to play again", Moment::kJustAfterARestart, SIGHUP,
       "-Show me the bay."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ", signal " + std::to_string(c.signal));
    std::filesystem::remove_all(project() / "build");
    auto watch = Watch();
    if (c.moment == Moment::kFirstBuild) {
      // The watch blocks the signals before the build starts.
      for (auto end = std::chrono::steady_clock::now() + 20s;
           !std::filesystem::exists(project() / "build") && std::chrono::steady_clock::now() < end;
           std::this_thread::sleep_for(1ms)) {
      }
    } else {
      ASSERT_TRUE(client_->TitleStartingWith("proj - ", 20s)) << watch->err();
      EditLine(9, c.line9);
      if (c.moment == Moment::kJustAfterARestart) {
        ASSERT_TRUE(ErrSays(*watch, "proj/intro.dlg:9: playing from here\n")) << watch->err();
      }
    }
    watch->Signal(c.signal);
    EXPECT_EQ(watch->Wait(10s), 0) << watch->err();
    EXPECT_FALSE(client_->TitleStartingWith("proj - ", 1s));
    EXPECT_FALSE(std::filesystem::exists(project() / "build" / "INTRO.$$$"));
  }
}

// The player as the watch runs it (INTRO_RESTARTS=1, requests on its
// input): a signal ends it through its exit path, with 128 + the signal,
// whether it comes as a request ends the run or between runs.
TEST(PlayingAgain, ASignalEndsThePlayerAsARequestEndsTheRunAndBetweenRuns) {
  IntroFolder folder;
  folder.Kit({"new", "proj"});
  folder.Kit({"build", "proj"});
  const std::filesystem::path build = folder.path() / "proj" / "build";
  struct Case {
    const char* name;
    const char* speed;
    const char* capture_file;  // there once the moment has come
    bool request_first;        // the request's signal just before the signal
    int signal;
  };
  const Case cases[] = {
      {"as a request ends the run", "realtime", "frames.tsv", true, SIGTERM},
      {"as a request ends the run", "realtime", "frames.tsv", true, SIGINT},
      {"between runs", "fast", "summary.json", false, SIGTERM},
      {"between runs", "fast", "summary.json", false, SIGHUP},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ", signal " + std::to_string(c.signal));
    const std::filesystem::path capture = folder.path() / "capture";
    std::filesystem::remove_all(capture);
    BackgroundProcess player({INTRO_BINARY, "-RUN"}, build,
                             {{"INTRO_HOST", "headless"},
                              {"INTRO_RESTARTS", "1"},
                              {"INTRO_SPEED", c.speed},
                              {"INTRO_CAPTURE", capture.string()},
                              {"INTRO_START_LINE", ""},
                              {"INTRO_TITLE", ""},
                              {"INTRO_SCALE", "1"}},
                             /*input=*/true);
    for (auto end = std::chrono::steady_clock::now() + 20s;
         !std::filesystem::exists(capture / c.capture_file) &&
         std::chrono::steady_clock::now() < end;
         std::this_thread::sleep_for(1ms)) {
    }
    ASSERT_TRUE(std::filesystem::exists(capture / c.capture_file)) << player.err();
    if (c.request_first) player.Signal(SIGUSR1);
    player.Signal(c.signal);
    // The request's line, which a run must not start from.
    if (c.request_first) {
      EXPECT_TRUE(player.Send("3\n"));
    }
    EXPECT_EQ(player.Wait(10s), 128 + c.signal) << player.err();
    EXPECT_FALSE(std::filesystem::exists(build / "INTRO.$$$"));
  }
}

}  // namespace
}  // namespace e2e
