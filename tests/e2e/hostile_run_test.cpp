// Runs that an unlucky user or an attacker brings about: signals, folders
// that cannot be made or written, names that stand for no file, a window that
// cannot open, a member that expands without end. Each ends within seconds
// with one of the program's or the host's codes, never by a signal or a
// hang, and leaves no temporary file behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <thread>

#include "bank/implode/implode.h"
#include "e2e/animated_bank.h"
#include "e2e/intro_folder.h"
#include "support/background_process.h"
#include "support/bank_builder.h"

namespace e2e {
namespace {

using test_support::BackgroundProcess;

bool NoTempFileLeft(const std::filesystem::path& folder) {
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() == ".$$$") return false;
  }
  return true;
}

// Waits until the run's capture has a frame: the program is under way.
void WaitForFirstFrame(const std::filesystem::path& capture) {
  for (int i = 0; i < 2000; ++i) {
    if (std::filesystem::exists(capture / "frames" / "000001.png")) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  FAIL() << "the run showed no frame";
}

TEST(HostileRun, SignalsEndTheRunThroughItsExitPathInEveryHost) {
  IntroFolder folder;
  folder.AddStandardBank("=A long pause follows\nP9\nP9\n-EOT-\n");
  struct Case {
    int signal;
    int status;
    const char* host;
    int times;  // sent back to back, well within a millisecond
  };
  const Case cases[] = {{SIGINT, 130, "headless", 1},  {SIGTERM, 143, "headless", 1},
                        {SIGHUP, 129, "headless", 1},  {SIGTERM, 143, "sdl", 1},
                        {SIGTERM, 143, "headless", 2}, {SIGINT, 130, "sdl", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.host) + " " + std::to_string(c.signal) + " x" +
                 std::to_string(c.times));
    const auto capture = folder.path() / "capture";
    std::filesystem::remove_all(capture);
    // Real time, so that the run is still going when the signal comes.
    BackgroundProcess run({INTRO_BINARY, "-RUN"}, folder.path(),
                          {{"INTRO_HOST", c.host},
                           {"SDL_VIDEODRIVER", "dummy"},
                           {"INTRO_SPEED", "realtime"},
                           {"INTRO_CAPTURE", capture.string()}});
    WaitForFirstFrame(capture);
    for (int i = 0; i < c.times; ++i) run.Signal(c.signal);
    const auto result = run.Wait();
    ASSERT_FALSE(result.timed_out);
    EXPECT_EQ(result.killed_by, 0);
    EXPECT_EQ(result.exit_code, c.status) << result.err;
    const Capture finished = IntroFolder::ReadCapture(capture);
    EXPECT_EQ(finished.SummaryNumber("exit_code"), c.status);
    EXPECT_TRUE(std::filesystem::exists(capture / "final.png"));
    EXPECT_TRUE(NoTempFileLeft(folder.path()));
  }
}

// A supervisor's repeated SIGTERM while a member is open, three back to
// back, well within a millisecond: one request, the exit path runs once,
// and the temporary file goes.
TEST(HostileRun, SignalsInARowWhileAMemberIsOpenLeaveNoTemporaryFile) {
  IntroFolder folder;
  AddAnimatedBank(folder);
  for (const char* host : {"headless", "sdl"}) {
    SCOPED_TRACE(host);
    BackgroundProcess run({INTRO_BINARY, "-RUN"}, folder.path(),
                          {{"INTRO_HOST", host},
                           {"SDL_VIDEODRIVER", "dummy"},
                           {"SDL_AUDIODRIVER", "dummy"},
                           {"INTRO_SPEED", "realtime"}});
    ASSERT_TRUE(WaitForTemporaryFile(folder.path()));
    for (int i = 0; i < 3; ++i) run.Signal(SIGTERM);
    const auto result = run.Wait();
    ASSERT_FALSE(result.timed_out);
    EXPECT_EQ(result.killed_by, 0);
    EXPECT_EQ(result.exit_code, 143) << result.err;
    EXPECT_FALSE(TemporaryFilePresent(folder.path()));
  }
}

TEST(HostileRun, CaptureFolderThatCannotBeMadeIsRefusedBeforeTheRun) {
  IntroFolder folder;
  folder.AddStandardBank("-EOT-\n");
  folder.folder().Write("plain-file", std::string("x"));
  const auto result = test_support::RunProcess(
      {INTRO_BINARY, "-RUN"}, folder.path(),
      {{"INTRO_HOST", "headless"},
       {"INTRO_CAPTURE", (folder.path() / "plain-file/capture").string()}});
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_EQ(result.err.rfind("intro: INTRO_CAPTURE: cannot create the folder ", 0), 0u)
      << result.err;
  EXPECT_TRUE(NoTempFileLeft(folder.path()));
}

TEST(HostileRun, CaptureThatCannotBeWrittenIsReportedInTheStatus) {
  IntroFolder folder;
  folder.AddStandardBank("-EOT-\n");
  // The first frame's file name is taken by a folder: its write fails.
  const auto capture = folder.path() / "capture";
  std::filesystem::create_directories(capture / "frames" / "000001.png");
  const auto result =
      test_support::RunProcess({INTRO_BINARY, "-RUN"}, folder.path(),
                               {{"INTRO_HOST", "headless"}, {"INTRO_CAPTURE", capture.string()}});
  EXPECT_EQ(result.exit_code, 3);
  EXPECT_NE(result.err.find("intro: the capture is incomplete: cannot write "), std::string::npos)
      << result.err;
  // The summary still tells how the program itself ended.
  EXPECT_EQ(IntroFolder::ReadCapture(capture).SummaryNumber("exit_code"), 0);
}

TEST(HostileRun, NamesThatAreNoRegularFilesAreFilesThatCannotBeOpened) {
  IntroFolder folder;
  ASSERT_EQ(::mkfifo((folder.path() / "intro.-0").c_str(), 0600), 0);
  const RunResult no_bank = folder.Run();
  EXPECT_EQ(no_bank.process.exit_code, 255);
  EXPECT_EQ(TextRows(no_bank.capture)[2].substr(2, 48),
            "Aborted: (255) intro.-0 bank does not exist. (5)");

  IntroFolder configured;
  configured.AddStandardBank("-EOT-\n");
  ASSERT_EQ(::mkfifo((configured.path() / "TOVAK.CFG").c_str(), 0600), 0);
  EXPECT_EQ(configured.Run().process.exit_code, 0);
  EXPECT_TRUE(NoTempFileLeft(configured.path()));
}

TEST(HostileRun, TemporaryFileThatCannotBeCreatedEndsWithAFatalLine) {
  IntroFolder folder;
  folder.AddStandardBank("-EOT-\n");
  std::filesystem::create_directory(folder.path() / "intro.$$$");
  const RunResult run = folder.Run();
  EXPECT_EQ(run.process.exit_code, 255);
  EXPECT_EQ(TextRows(run.capture)[2].substr(2, 47),
            "Aborted: (255) intro.$$$ cannot be created. (5)");
}

TEST(HostileRun, SecondPlayerInTheSameFolderEndsWithAFatalLineAndTheFirstPlaysOn) {
  IntroFolder folder;
  folder.AddStandardBank("=The first player\nP2\nS[starbase.pcx]\nP1\n-EOT-\n");
  const auto first_capture = folder.path() / "first";
  // Real time, so that the first run is still going while the second starts.
  BackgroundProcess first({INTRO_BINARY, "-RUN"}, folder.path(),
                          {{"INTRO_HOST", "headless"},
                           {"INTRO_SPEED", "realtime"},
                           {"INTRO_CAPTURE", first_capture.string()}});
  WaitForFirstFrame(first_capture);

  const RunResult second = folder.Run();
  EXPECT_EQ(second.process.exit_code, 255) << second.process.err;
  EXPECT_EQ(TextRows(second.capture)[2].substr(2, 71),
            "Aborted: (255) intro.$$$ is in use: another player runs in this folder.");

  // The first run loads its picture after the second has ended, and ends
  // at its end marker.
  const auto result = first.Wait();
  ASSERT_FALSE(result.timed_out);
  EXPECT_EQ(result.exit_code, 0) << result.err;
  const Capture finished = IntroFolder::ReadCapture(first_capture);
  EXPECT_EQ(finished.SummaryNumber("exit_code"), 0);
  EXPECT_TRUE(NoTempFileLeft(folder.path()));

  // Once it has ended, the folder is free for the next run.
  EXPECT_EQ(folder.Run().process.exit_code, 0);
}

TEST(HostileRun, MemberExpandingWithoutEndIsCutAtSixteenMebibytes) {
  IntroFolder folder;
  folder.AddStandardBank("-EOT-\n");
  // The script claims 2 GiB and expands to 20 MiB of line feeds; our own
  // introkit would not write such a member, so the entry is put in by hand.
  std::vector<uint8_t> bank = folder.folder().Read("intro.-0");
  const auto bomb = test_support::BankEntry(
      "INTRO.DLG", implode::Implode(std::vector<uint8_t>(20u << 20, '\n'), {}), INT32_MAX);
  bank.insert(bank.begin(), bomb.begin(), bomb.end());
  folder.folder().Write("intro.-0", bank);
  // (No card: no line about the music.)
  const RunResult run = folder.Run({"-RUN"}, {{"INTRO_SB", "none"}});
  EXPECT_EQ(run.process.exit_code, 0);
  EXPECT_EQ(run.process.err,
            "intro: member INTRO.DLG expands beyond 16 MiB; the rest is dropped\n");
  EXPECT_TRUE(NoTempFileLeft(folder.path()));
}

TEST(HostileRun, PicturesClaimingTheLargestSizesPlayAtOnce) {
  IntroFolder folder;
  folder.AddPicture("STARBASE.PCX");
  folder.AddPicture("WIDEWIDE.PCX", 16, 16);
  // Width, height, last column and last row at their largest: the pictures'
  // data is decoded, and one read buffer more, then the decoders stop.
  for (const char* name : {"STARBASE.PCX", "WIDEWIDE.PCX"}) {
    std::vector<uint8_t> pcx = folder.folder().Read(name);
    std::fill(pcx.begin() + 8, pcx.begin() + 16, 0xFF);
    folder.folder().Write(name, pcx);
  }
  folder.AddFaces();
  folder.AddFont();
  folder.AddScript("S[widewide.pcx]\nC[010,010,widewide.pcx]\nS[starbase.pcx]\n-EOT-\n");
  folder.Pack();
  const RunResult run = folder.Run();
  EXPECT_EQ(run.process.exit_code, 0) << run.process.err;
  EXPECT_TRUE(NoTempFileLeft(folder.path()));
}

// A display that does not answer: the window is refused, whichever video
// driver SDL would fall back to, unless the person named that driver.
TEST(HostileRun, WindowThatCannotOpenFallsBackUnlessItWasAskedFor) {
  IntroFolder folder;
  folder.AddStandardBank("-EOT-\n");
  struct Case {
    std::map<std::string, std::string> environment;
    int exit_code;
    std::string err;
  };
  const std::string refused = "intro: no window (cannot open the display DISPLAY=:9876 (";
  const Case cases[] = {
      // One line, then the headless run at its own speed: the opening's
      // 5.7 s in less than real time.
      {{{"DISPLAY", ":9876"}}, 0, refused},
      {{{"DISPLAY", ":9876"}, {"SDL_VIDEODRIVER", "x11"}}, 0, refused},
      {{{"DISPLAY", ":9876"}, {"INTRO_HOST", "sdl"}}, 2, refused},
      {{{"DISPLAY", ":9876"}, {"SDL_VIDEODRIVER", "x11"}, {"INTRO_HOST", "sdl"}}, 2, refused},
      // Asked for by name, SDL's offscreen driver is a window like any other.
      {{{"DISPLAY", ":9876"},
        {"SDL_VIDEODRIVER", "offscreen"},
        {"INTRO_SPEED", "fast"},
        {"SDL_AUDIODRIVER", "dummy"}},
       0,
       ""},
  };
  for (const Case& c : cases) {
    std::string what;
    for (const auto& [name, value] : c.environment) what += name + "=" + value + " ";
    SCOPED_TRACE(what);
    // (No card: the bank has no music, and no line says so.)
    auto environment = c.environment;
    environment["INTRO_SB"] = "none";
    const auto started = std::chrono::steady_clock::now();
    const auto run = test_support::RunProcess({INTRO_BINARY, "-RUN"}, folder.path(), environment);
    EXPECT_EQ(run.exit_code, c.exit_code) << run.err;
    if (c.err.empty()) {
      EXPECT_EQ(run.err, "");
      continue;
    }
    // One line, naming the display.
    EXPECT_EQ(run.err.rfind(c.err, 0), 0u) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    const bool headless = run.err.find("); running headless\n") != std::string::npos;
    EXPECT_EQ(headless, c.exit_code == 0) << run.err;
    if (headless) {
      EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    }
  }
}

TEST(HostileRun, HelpAndVersionAnswerAndEveryOtherStartWithoutTheSwitchSaysHowToStart) {
  IntroFolder folder;
  const auto help = test_support::RunProcess({INTRO_BINARY, "--help"}, folder.path());
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_EQ(help.out.rfind("usage: intro -RUN [FOLDER]\n", 0), 0u) << help.out;
  const auto version = test_support::RunProcess({INTRO_BINARY, "--version"}, folder.path());
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_EQ(version.out.rfind("intro ", 0), 0u) << version.out;
  EXPECT_NE(version.out.find("window host: "), std::string::npos) << version.out;
  for (const auto& parameters : std::vector<std::vector<std::string>>{
           {"--HELP"}, {"-h"}, {"--help", "--version"}, {"--versions"}}) {
    std::vector<std::string> argv{INTRO_BINARY};
    argv.insert(argv.end(), parameters.begin(), parameters.end());
    const auto other = test_support::RunProcess(argv, folder.path(), {{"INTRO_HOST", "headless"}});
    EXPECT_EQ(other.exit_code, 255) << parameters[0];
    EXPECT_EQ(other.out, "") << parameters[0];
    EXPECT_EQ(other.err, kHowToStart) << parameters[0];
  }
}

}  // namespace
}  // namespace e2e
