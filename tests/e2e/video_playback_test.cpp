// The demo's video as browsers play it: `introkit video` makes it from the
// capture, a server on 127.0.0.1 gives it to a page with a <video>, and
// headless Chromium and Firefox ESR each load it, seek into it and draw the
// picture there; the page reports what it found to the server.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <regex>
#include <thread>

#include "e2e/intro_folder.h"
#include "support/background_process.h"
#include "video/video.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using test_support::BackgroundProcess;

// Plays a second from 30.5 s, draws the picture at 31 s on a canvas of the
// video's size and reports the video's length, size and the colour at the
// middle of the picture as a request of its own: GET /report/BROWSER?...
constexpr const char* kPage = R"(<!doctype html>
<html><head><meta charset="utf-8"><title>video</title></head><body>
<video id="v" muted playsinline preload="auto"></video>
<canvas id="c" width="960" height="720"></canvas>
<script>
const browser = location.search.slice(1);
const v = document.getElementById('v');
function report(text) { fetch('/report/' + browser + '?' + text).catch(() => {}); }
v.addEventListener('error', () => report('error=' + (v.error ? v.error.code : 0)));
// From memory: the test's server answers no range requests, without
// which a browser cannot seek in a file it streams.
fetch('demo.mp4').then(r => r.blob()).then(b => { v.src = URL.createObjectURL(b); });
let drawn = false;
function draw() {
  drawn = true;
  v.pause();
  const canvas = document.getElementById('c').getContext('2d');
  canvas.drawImage(v, 0, 0);
  const p = canvas.getImageData(480, 360, 1, 1).data;
  report('duration=' + v.duration.toFixed(3) + '&size=' + v.videoWidth + 'x' + v.videoHeight +
         '&pixel=' + p[0] + ',' + p[1] + ',' + p[2]);
}
// Plays from 30.5 s and draws the picture once 31 s is reached.
v.addEventListener('loadedmetadata', () => { v.currentTime = 30.5; });
v.addEventListener('seeked', () => { v.play().catch(() => report('error=play')); }, {once: true});
v.addEventListener('timeupdate', () => { if (!drawn && v.currentTime >= 31) draw(); });
</script></body></html>
)";

// python3's static server for one folder on a port the system picks; its
// log names every request.
class Server {
 public:
  Server(const fs::path& site, const fs::path& folder)
      : log_(folder / ".background-err"),
        process_({*introkit::video::FindProgram("python3"), "-u", "-m", "http.server", "0",
                  "--bind", "127.0.0.1", "--directory", site.string()},
                 folder) {
    const std::regex port_line("port ([0-9]+)");
    for (int tries = 0; tries < 400 && port_.empty(); ++tries) {
      std::smatch match;
      const std::string text = test_support::ReadText(folder / ".background-out");
      if (std::regex_search(text, match, port_line))
        port_ = match[1];
      else
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
  }
  std::string Url(const std::string& browser) const {
    return "http://127.0.0.1:" + port_ + "/index.html?" + browser;
  }
  // The query of the browser's report, once it came (waiting up to `limit`).
  std::string Report(const std::string& browser, std::chrono::seconds limit) const {
    const std::regex report("GET /report/" + browser + "\\?([^ ]*) ");
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
      std::smatch match;
      const std::string log = test_support::ReadText(log_);
      if (std::regex_search(log, match, report)) return match[1];
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return "";
  }

 private:
  fs::path log_;
  BackgroundProcess process_;
  std::string port_;
};

class VideoPlayback : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!introkit::video::FindProgram("ffmpeg") || !introkit::video::FindProgram("python3")) return;
    folder_ = std::make_unique<IntroFolder>();
    folder_->Kit({"demo", "."});
    const RunResult run = folder_->Run();
    fs::create_directories(folder_->path() / "site");
    folder_->folder().Write("site/index.html", std::string(kPage));
    const auto result = test_support::RunProcess(
        {INTROKIT_BINARY, "video", run.capture.folder.string(), "site/demo.mp4"}, folder_->path());
    ASSERT_EQ(result.exit_code, 0) << result.err;
    // The picture the video shows from 30.004 s to 32.872 s, at the middle
    // of the screen.
    std::string shown;
    for (const Frame& frame : run.capture.frames) {
      if (frame.ms <= 31000) shown = frame.file;
    }
    middle_ = PixelAt(run.capture.Image(shown), 160, 100);
  }
  static void TearDownTestSuite() { folder_.reset(); }

  void SetUp() override {
    if (!folder_) GTEST_SKIP() << "ffmpeg or python3 is not installed";
  }

  // What the browser found, compared with the capture.
  static void ExpectPlayed(const std::string& report) {
    std::smatch match;
    ASSERT_TRUE(std::regex_match(
        report, match,
        std::regex("duration=([0-9.]+)&size=960x720&pixel=([0-9]+),([0-9]+),([0-9]+)")))
        << report;
    EXPECT_NEAR(std::stod(match[1]), 63.734, 1.0 / 70) << report;
    // H.264's 4:2:0 colours come within a few steps of the picture's.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(std::stoi(match[2 + i]), middle_[i], 6) << report;
  }

  static std::unique_ptr<IntroFolder> folder_;
  static Rgb middle_;
};
std::unique_ptr<IntroFolder> VideoPlayback::folder_;
Rgb VideoPlayback::middle_;

// Each browser runs in real time (a video plays by the clock), until the
// page has reported.
TEST_F(VideoPlayback, ChromiumPlaysIt) {
  const auto chromium = introkit::video::FindProgram("chromium");
  if (!chromium) GTEST_SKIP() << "chromium is not installed";
  test_support::TempFolder work;
  for (const char* sub : {"server", "browser"}) fs::create_directories(work / sub);
  const Server server(folder_->path() / "site", work.path() / "server");
  BackgroundProcess browser(
      {chromium->string(), "--headless=new", "--no-sandbox", "--disable-gpu", "--no-first-run",
       "--autoplay-policy=no-user-gesture-required",
       "--user-data-dir=" + (work.path() / "profile").string(), server.Url("chromium")},
      work.path() / "browser");
  ExpectPlayed(server.Report("chromium", std::chrono::seconds(60)));
}

TEST_F(VideoPlayback, FirefoxPlaysIt) {
  const auto firefox = introkit::video::FindProgram("firefox-esr");
  if (!firefox) GTEST_SKIP() << "firefox-esr is not installed";
  test_support::TempFolder work;
  for (const char* sub : {"server", "browser", "profile"}) fs::create_directories(work / sub);
  const Server server(folder_->path() / "site", work.path() / "server");
  BackgroundProcess browser({firefox->string(), "--headless", "--no-remote", "--profile",
                             (work.path() / "profile").string(), server.Url("firefox")},
                            work.path() / "browser", {{"HOME", work.path().string()}});
  ExpectPlayed(server.Report("firefox", std::chrono::seconds(60)));
}

}  // namespace
}  // namespace e2e
