// The window host under a real X server (an Xvfb of the test's own) with
// SDL's dummy audio driver: what the window shows, its keys and its close.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "e2e/background_process.h"
#include "e2e/intro_folder.h"
#include "e2e/x_display.h"
#include "support/music_builder.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

constexpr const char* kTitle = "Intro player";

// A picture as the default window shows it: 960 x 720, each of the 320
// columns 3 window pixels wide and each of the 200 rows 3.6 high (4:3).
// Reads back one window pixel from the middle of every picture pixel.
png::RgbImage PictureInWindow(const png::RgbImage& window) {
  png::RgbImage picture{320, 200, std::vector<uint8_t>(320 * 200 * 3)};
  if (window.width != 960 || window.height != 720) return picture;
  for (uint32_t y = 0; y < 200; ++y) {
    const uint32_t wy = (y * 36 + 18) / 10;
    for (uint32_t x = 0; x < 320; ++x) {
      const uint8_t* in = &window.pixels[(size_t{wy} * 960 + x * 3 + 1) * 3];
      std::copy(in, in + 3, &picture.pixels[(size_t{y} * 320 + x) * 3]);
    }
  }
  return picture;
}

class WindowRun : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!x_.ok()) GTEST_SKIP() << "Xvfb is not installed";
    client_ = std::make_unique<XClient>(x_.display());
    ASSERT_TRUE(client_->ok());
  }

  std::unique_ptr<BackgroundProcess> Start(std::map<std::string, std::string> environment = {},
                                           const std::vector<std::string>& parameters = {"-RUN"}) {
    environment["DISPLAY"] = x_.display();
    environment["INTRO_HOST"] = "sdl";
    environment.emplace("SDL_AUDIODRIVER", "dummy");
    std::vector<std::string> argv{INTRO_BINARY};
    argv.insert(argv.end(), parameters.begin(), parameters.end());
    return std::make_unique<BackgroundProcess>(argv, folder_.path(), environment);
  }

  // Types a key into the window with xdotool, through the X server.
  void Type(::Window window, const std::string& key) {
    client_->PointAt(window);
    const std::string command =
        "DISPLAY=" + x_.display() + " xdotool key " + key + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }

  // Grabs the window until it shows `expected` (the picture is still for a
  // while) or the time is up; returns the last grab's picture.
  png::RgbImage GrabUntil(::Window window, const png::RgbImage& expected) {
    png::RgbImage picture;
    for (auto end = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < end;
         std::this_thread::sleep_for(50ms)) {
      picture = PictureInWindow(client_->Grab(window));
      if (picture.pixels == expected.pixels) break;
    }
    return picture;
  }

  XServer x_;
  std::unique_ptr<XClient> client_;
  IntroFolder folder_;
};

TEST_F(WindowRun, PlaysToTheEndWithTheSameFramesAsHeadless) {
  folder_.AddStandardBank("=In a window\nP1\n-EOT-\n");
  const RunResult headless = folder_.Run();
  ASSERT_EQ(headless.process.exit_code, 0);

  auto run = Start({{"INTRO_SPEED", "fast"}, {"INTRO_CAPTURE", (folder_.path() / "win").string()}});
  ASSERT_EQ(run->Wait(120s), 0) << run->err();
  EXPECT_EQ(run->err().find("no window"), std::string::npos) << run->err();
  const Capture capture = IntroFolder::ReadCapture(folder_.path() / "win");
  ASSERT_EQ(capture.frames.size(), headless.capture.frames.size());
  for (size_t i = 0; i < capture.frames.size(); ++i) {
    EXPECT_EQ(capture.frames[i].retrace, headless.capture.frames[i].retrace);
    EXPECT_EQ(capture.Image(capture.frames[i].file).pixels,
              headless.capture.Image(headless.capture.frames[i].file).pixels);
  }
}

TEST_F(WindowRun, ShowsInRealTimeWhatTheHeadlessCaptureRecords) {
  folder_.AddStandardBank("=Still picture\nP3\n-EOT-\n");
  const RunResult headless = folder_.Run();
  ASSERT_EQ(headless.process.exit_code, 0);
  // The frame on show while the last pause runs, before the fade.
  const auto pause = headless.capture.LineRetrace("P3");
  ASSERT_TRUE(pause);
  const png::RgbImage expected = headless.capture.ImageAtRetrace(*pause);

  const auto started = std::chrono::steady_clock::now();
  auto run = Start();
  const auto window = client_->FindWindow(kTitle);
  ASSERT_TRUE(window) << run->err();
  EXPECT_EQ(GrabUntil(*window, expected).pixels, expected.pixels);
  ASSERT_EQ(run->Wait(60s), 0) << run->err();
  // Real time: the opening lines and the script wait 4 + 3 seconds.
  EXPECT_GE(std::chrono::steady_clock::now() - started, 7s);
}

bool TemporaryFileLeft(const std::filesystem::path& folder) {
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().extension() == ".$$$") return true;
  return false;
}

TEST_F(WindowRun, ClosingTheWindowPressesEscapeSoTheNextWaitEndsWith10) {
  folder_.AddStandardBank("=Long\nP9\nP9\n-EOT-\n");
  auto run = Start();
  const auto window = client_->FindWindow(kTitle);
  ASSERT_TRUE(window) << run->err();
  client_->RequestClose(*window);
  // The opening's first wait sees Escape, fades, and the run ends: long
  // before the script's 18 seconds of pauses.
  ASSERT_EQ(run->Wait(8s), 10) << run->err();
  EXPECT_FALSE(TemporaryFileLeft(folder_.path()));
}

TEST_F(WindowRun, ASecondCloseEndsTheRunAtOnceWith10) {
  folder_.AddStandardBank("=Long\nP9\nP9\n-EOT-\n");
  auto run = Start();
  const auto window = client_->FindWindow(kTitle);
  ASSERT_TRUE(window) << run->err();
  client_->RequestClose(*window);
  client_->RequestClose(*window);
  ASSERT_EQ(run->Wait(8s), 10) << run->err();
  EXPECT_FALSE(TemporaryFileLeft(folder_.path()));
}

TEST_F(WindowRun, EscapeEndsTheRunWith10FromTheScriptAndFromTheKeyboard) {
  folder_.AddStandardBank("=Long\nP9\nP9\n-EOT-\n");
  {
    auto run = Start({{"INTRO_INPUT", "1500:tap:Escape"}});
    ASSERT_EQ(run->Wait(20s), 10) << run->err();
  }
  auto run = Start();
  const auto window = client_->FindWindow(kTitle);
  ASSERT_TRUE(window) << run->err();
  std::this_thread::sleep_for(1s);
  Type(*window, "Escape");
  ASSERT_EQ(run->Wait(10s), 10) << run->err();
}

TEST_F(WindowRun, TheCardsBytesReachTheAudioDevice) {
  folder_.AddPicture("STARBASE.PCX");
  folder_.AddFaces();
  folder_.AddFont();
  folder_.AddScript("-EOT-\n");
  folder_.AddMember("VEL3.4MD", test_support::MusicMember(test_support::SineModule()));
  folder_.Pack();
  folder_.Config({"--SoundDevice", "2", "--SbPort", "0x220", "--SbIrq", "5"});
  const std::filesystem::path device = folder_.path() / "device.raw";
  auto run = Start({{"SDL_AUDIODRIVER", "disk"},
                    {"SDL_DISKAUDIOFILE", device.string()},
                    {"INTRO_CAPTURE", (folder_.path() / "capture").string()}});
  ASSERT_EQ(run->Wait(30s), 0) << run->err();
  EXPECT_EQ(run->err().find("no sound"), std::string::npos) << run->err();
  // What the card played (the capture keeps exactly its bytes): the tone
  // from its start at the third block of 328 bytes, at 16393 Hz; its first
  // eighth of a second.
  const std::string played = test_support::ReadText(folder_.path() / "capture" / "audio.wav");
  ASSERT_GT(played.size(), 44u + 2 * 328 + 2048);
  const std::string tone = played.substr(44 + 2 * 328, 2048);
  ASSERT_NE(tone, std::string(2048, '\x80'));
  // The device got those bytes as they were, after its queue's silence.
  const std::string heard = test_support::ReadText(device);
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard[0], '\x80');
  EXPECT_NE(heard.find(tone), std::string::npos);
}

TEST_F(WindowRun, WithoutAnAudioDeviceTheRunGoesOnSilentlyWithOneLine) {
  folder_.AddPicture("STARBASE.PCX");
  folder_.AddFaces();
  folder_.AddFont();
  folder_.AddScript("-EOT-\n");
  folder_.AddMember("VEL3.4MD", test_support::MusicMember(test_support::SineModule()));
  folder_.Pack();
  folder_.Config({"--SoundDevice", "2", "--SbPort", "0x220", "--SbIrq", "5"});
  // No such driver; ALSA's library, which reports every step of its
  // search for a device that is not there, kept quiet.
  const std::map<std::string, std::string> no_device[] = {
      {{"SDL_AUDIODRIVER", "no-such-driver"}},
      {{"SDL_AUDIODRIVER", "alsa"}, {"AUDIODEV", "no-such-device"}},
  };
  for (const auto& environment : no_device) {
    SCOPED_TRACE(environment.begin()->second);
    auto settings = environment;
    settings["INTRO_SPEED"] = "fast";
    auto run = Start(settings);
    ASSERT_EQ(run->Wait(30s), 0) << run->err();
    const std::string err = run->err();
    EXPECT_EQ(err.rfind("intro: no sound (", 0), 0u) << err;
    EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
  }
}

TEST_F(WindowRun, F12SavesTheShownFrameAsTheNextFreeNumberedPng) {
  folder_.AddStandardBank("=Screenshot\nP9\n-EOT-\n");
  const std::filesystem::path shots = folder_.path() / "shots";
  std::filesystem::create_directories(shots);
  folder_.folder().Write("shots/intro-0001.png", "someone else's file");
  auto run = Start({{"INTRO_SCREENSHOTS", shots.string()},
                    {"INTRO_CAPTURE", (folder_.path() / "capture").string()}});
  const auto window = client_->FindWindow(kTitle);
  ASSERT_TRUE(window) << run->err();
  // Once the opening picture is up (the second frame's narration is drawn
  // by then), F12.
  std::this_thread::sleep_for(5s);
  Type(*window, "F12");
  for (auto end = std::chrono::steady_clock::now() + 5s;
       !std::filesystem::exists(shots / "intro-0002.png") &&
       std::chrono::steady_clock::now() < end;)
    std::this_thread::sleep_for(20ms);
  client_->RequestClose(*window);
  client_->RequestClose(*window);
  run->Wait(20s);

  EXPECT_EQ(test_support::ReadText(shots / "intro-0001.png"), "someone else's file");
  ASSERT_TRUE(std::filesystem::exists(shots / "intro-0002.png")) << run->err();
  EXPECT_NE(run->err().find("intro-0002.png"), std::string::npos) << run->err();
  std::string error;
  const auto shot = png::ReadRgb(shots / "intro-0002.png", &error);
  ASSERT_TRUE(shot) << error;
  EXPECT_EQ(shot->width, 320u);
  EXPECT_EQ(shot->height, 200u);
  // The screenshot is one of the frames the card showed, the one then on
  // show: with a still picture, the last before the close.
  const Capture capture = IntroFolder::ReadCapture(folder_.path() / "capture");
  bool found = false;
  for (const Frame& frame : capture.frames)
    found = found || capture.Image(frame.file).pixels == shot->pixels;
  EXPECT_TRUE(found);
}

TEST_F(WindowRun, AFatalErrorStaysOnShowInTheTextWindowUntilAKey) {
  // No bank: the program ends in text mode with its fatal line on row 2.
  auto run = Start();
  const auto window = client_->FindWindow(kTitle);
  ASSERT_TRUE(window) << run->err();
  // 25 text rows of 16 pixels in 720 window rows: row 2 is window rows
  // 57.6 to 86.4. Its ink is bright white; the other rows are black.
  png::RgbImage shown;
  auto white_in_rows = [&](uint32_t from, uint32_t to) {
    int count = 0;
    for (uint32_t y = from; y < to; ++y) {
      for (uint32_t x = 0; x < 960; ++x) {
        const uint8_t* p = &shown.pixels[(size_t{y} * 960 + x) * 3];
        count += p[0] == 0xFF && p[1] == 0xFF && p[2] == 0xFF;
      }
    }
    return count;
  };
  // The program ends at once; its screen stays.
  ASSERT_TRUE(run->Wait(0ms) == std::nullopt) << "the window closed before a key";
  for (auto end = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < end;
       std::this_thread::sleep_for(50ms)) {
    shown = client_->Grab(*window);
    if (shown.width == 960 && shown.height == 720 && white_in_rows(58, 86) > 500) break;
  }
  std::this_thread::sleep_for(500ms);
  EXPECT_FALSE(run->Wait(0ms)) << "the window closed before a key";
  ASSERT_EQ(shown.width, 960u);
  ASSERT_EQ(shown.height, 720u);
  EXPECT_GT(white_in_rows(58, 86), 500);
  EXPECT_EQ(white_in_rows(0, 57) + white_in_rows(87, 720), 0);
  Type(*window, "space");
  EXPECT_EQ(run->Wait(10s), 255) << run->err();
  EXPECT_NE(run->err().find("Aborted: ("), std::string::npos) << run->err();
}

TEST_F(WindowRun, AResizedWindowKeepsThePictureAt4To3BetweenBlackBars) {
  folder_.AddStandardBank("=Still picture\nP9\n-EOT-\n");
  const RunResult headless = folder_.Run();
  const auto pause = headless.capture.LineRetrace("P9");
  ASSERT_TRUE(pause);
  const png::RgbImage expected = headless.capture.ImageAtRetrace(*pause);

  auto run = Start();
  const auto window = client_->FindWindow(kTitle);
  ASSERT_TRUE(window) << run->err();
  ASSERT_EQ(GrabUntil(*window, expected).pixels, expected.pixels);
  // 1280 x 800: the 4:3 picture is 1066 x 800, from x = 107.
  client_->Resize(*window, 1280, 800);
  auto inside = [](const png::RgbImage& shown, int x, int y) {
    return PixelAt(shown, 107 + (2 * x + 1) * 1066 / 640, (2 * y + 1) * 800 / 400);
  };
  png::RgbImage shown;
  for (auto end = std::chrono::steady_clock::now() + 5s; std::chrono::steady_clock::now() < end;
       std::this_thread::sleep_for(50ms)) {
    shown = client_->Grab(*window);
    if (shown.width == 1280 && shown.height == 800 &&
        inside(shown, 160, 100) == PixelAt(expected, 160, 100))
      break;
  }
  ASSERT_EQ(shown.width, 1280u);
  ASSERT_EQ(shown.height, 800u);
  for (const auto& [x, y] : {std::pair{0, 0}, {160, 100}, {319, 199}, {37, 150}})
    EXPECT_EQ(inside(shown, x, y), PixelAt(expected, x, y)) << x << "," << y;
  for (int y = 0; y < 800; y += 50) {
    EXPECT_EQ(PixelAt(shown, 50, y), (Rgb{0, 0, 0})) << y;
    EXPECT_EQ(PixelAt(shown, 1230, y), (Rgb{0, 0, 0})) << y;
  }

  // Alt+Enter is the window's own key: the Enter does not reach the
  // program, whose wait would end the run with 10.
  Type(*window, "alt+Return");
  EXPECT_FALSE(run->Wait(1500ms));
  client_->RequestClose(*window);
  client_->RequestClose(*window);
  EXPECT_EQ(run->Wait(10s), 10);
}

TEST_F(WindowRun, ScaleAspectAndIntegerSettingsShapeTheWindow) {
  folder_.AddStandardBank("=Still picture\nP9\n-EOT-\n");
  const RunResult headless = folder_.Run();
  const auto pause = headless.capture.LineRetrace("P9");
  ASSERT_TRUE(pause);
  const png::RgbImage expected = headless.capture.ImageAtRetrace(*pause);

  // Twice 320 across with square pixels: 640 x 400, each pixel 2 x 2.
  auto run =
      Start({{"INTRO_SCALE", "2"}, {"INTRO_ASPECT", "square"}, {"INTRO_INTEGER_SCALE", "1"}});
  const auto window = client_->FindWindow(kTitle);
  ASSERT_TRUE(window) << run->err();
  png::RgbImage shown;
  png::RgbImage picture{320, 200, std::vector<uint8_t>(320 * 200 * 3)};
  for (auto end = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < end;
       std::this_thread::sleep_for(50ms)) {
    shown = client_->Grab(*window);
    if (shown.width != 640 || shown.height != 400) continue;
    for (uint32_t y = 0; y < 200; ++y) {
      for (uint32_t x = 0; x < 320; ++x) {
        const Rgb p = PixelAt(shown, 2 * x + 1, 2 * y + 1);
        std::copy(p.begin(), p.end(), &picture.pixels[(size_t{y} * 320 + x) * 3]);
      }
    }
    if (picture.pixels == expected.pixels) break;
  }
  EXPECT_EQ(shown.width, 640u);
  EXPECT_EQ(shown.height, 400u);
  EXPECT_EQ(picture.pixels, expected.pixels);
  client_->RequestClose(*window);
  client_->RequestClose(*window);
  EXPECT_EQ(run->Wait(10s), 10);
}

TEST_F(WindowRun, AltQFromTheKeyboardShowsTheEmergencyScreen) {
  folder_.AddStandardBank("=Long\nP9\n-EOT-\n");
  auto run = Start();
  const auto window = client_->FindWindow(kTitle);
  ASSERT_TRUE(window) << run->err();
  std::this_thread::sleep_for(1s);
  Type(*window, "alt+q");
  // The program ends in text mode; its window stays until a key.
  for (auto end = std::chrono::steady_clock::now() + 10s;
       run->err().find("Emergency exit") == std::string::npos &&
       std::chrono::steady_clock::now() < end;)
    std::this_thread::sleep_for(20ms);
  EXPECT_NE(run->err().find("Emergency exit by users request."), std::string::npos) << run->err();
  EXPECT_FALSE(run->Wait(500ms));
  Type(*window, "space");
  EXPECT_EQ(run->Wait(10s), 255) << run->err();
}

// A signal ends the run whichever screen the window holds for the person:
// the fatal line's, the emergency exit's.
TEST_F(WindowRun, ASignalEndsTheHeldTextScreenWithinASecond) {
  folder_.AddStandardBank("=Long\nP9\n-EOT-\n");
  const struct {
    const char* screen;
    int signal;
    int status;
  } cases[] = {
      {"fatal", SIGTERM, 143},
      {"fatal", SIGINT, 130},
      {"fatal", SIGHUP, 129},
      {"emergency", SIGTERM, 143},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.screen) + " " + std::to_string(c.signal));
    const bool fatal = std::string(c.screen) == "fatal";
    // Without its bank the program stops on its fatal line at once.
    if (fatal) std::filesystem::rename(folder_.path() / "intro.-0", folder_.path() / "away");
    auto run = Start();
    const auto window = client_->FindWindow(kTitle);
    ASSERT_TRUE(window) << run->err();
    if (!fatal) {
      std::this_thread::sleep_for(1s);
      Type(*window, "alt+q");
    }
    const char* line = fatal ? "Aborted: (" : "Emergency exit by users request.";
    for (auto end = std::chrono::steady_clock::now() + 10s;
         run->err().find(line) == std::string::npos && std::chrono::steady_clock::now() < end;)
      std::this_thread::sleep_for(20ms);
    ASSERT_NE(run->err().find(line), std::string::npos) << run->err();
    ASSERT_FALSE(run->Wait(300ms)) << "the window holds its text screen";
    run->Signal(c.signal);
    EXPECT_EQ(run->Wait(1s), c.status) << run->err();
    if (fatal) std::filesystem::rename(folder_.path() / "away", folder_.path() / "intro.-0");
  }
}

TEST_F(WindowRun, WithoutKeepingTheTextWindowAFatalRunEndsAtOnce) {
  auto run = Start({{"INTRO_KEEP_TEXT", "0"}});
  ASSERT_EQ(run->Wait(10s), 255) << run->err();
  EXPECT_NE(run->err().find("Aborted: ("), std::string::npos) << run->err();
}

// On a desktop with a window manager, with Ctrl and Alt as the two fire
// keys (as the demo and the starter configure them): the window's own keys
// end no wait, and Alt alone still fires.
TEST_F(WindowRun, HostKeysNeverReachTheProgramAndAltAloneStillFires) {
  if (!WindowManager::Installed()) GTEST_SKIP() << "openbox is not installed";
  WindowManager manager(x_.display());
  ASSERT_TRUE(client_->WaitForWindowManager());
  folder_.AddStandardBank("=Long\nP9\nP9\n-EOT-\n");
  folder_.Config({"--ControlKeys", "0x4B,0x4D,0x48,0x50,0x1D,0x38"});
  auto run = Start({{"INTRO_SCREENSHOTS", folder_.path().string()}});
  const auto window = client_->FindWindow(kTitle);
  ASSERT_TRUE(window) << run->err();
  std::this_thread::sleep_for(1s);
  auto size_becomes = [&](std::pair<int, int> size) {
    for (auto end = std::chrono::steady_clock::now() + 5s;
         client_->Size(*window) != size && std::chrono::steady_clock::now() < end;)
      std::this_thread::sleep_for(20ms);
    return client_->Size(*window);
  };
  const std::pair<int, int> windowed{960, 720}, fullscreen{1280, 1024};
  Type(*window, "alt+Return");
  EXPECT_EQ(size_becomes(fullscreen), fullscreen);
  Type(*window, "F11");
  EXPECT_EQ(size_becomes(windowed), windowed);
  Type(*window, "F11");
  EXPECT_EQ(size_becomes(fullscreen), fullscreen);
  Type(*window, "alt+Return");
  EXPECT_EQ(size_becomes(windowed), windowed);
  Type(*window, "F12");
  // The window manager's own Alt+Tab (one window: it comes back to it).
  Type(*window, "alt+Tab");
  // Every wait of the opening would have ended at a fire key.
  EXPECT_FALSE(run->Wait(1500ms)) << run->err();
  EXPECT_TRUE(std::filesystem::exists(folder_.path() / "intro-0001.png")) << run->err();
  Type(*window, "alt");
  EXPECT_EQ(run->Wait(10s), 10) << run->err();
}

}  // namespace
}  // namespace e2e
