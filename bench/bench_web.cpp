// The web page as a viewer meets it: what it loads, and how soon it shows
// the demo. The page built by the `web` target is served from 127.0.0.1 and
// opened as it is (the demo, in real time) in headless Chromium, each time
// from a fresh profile; the page notes when its first picture came, and
// the DevTools protocol (on a pipe) reads it. Prints two lines that other
// programs read:
//   web size: intro.wasm and intro.js together, uncompressed
//   web first frame: from the page's load event to its first picture
//     shown, the median of five loads
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "support/page_server.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kLoads = 5;
constexpr auto kFirstFrameLimit = std::chrono::seconds(20);

// Headless Chromium driven over --remote-debugging-pipe: commands go to its
// descriptor 3 and answers come from its descriptor 4, each a JSON text
// ended by a NUL byte.
class Browser {
 public:
  Browser(const std::string& chromium, const fs::path& profile) {
    int to_browser[2], from_browser[2];
    if (::pipe(to_browser) != 0 || ::pipe(from_browser) != 0) return;
    const test_support::ChildCommand command(
        {chromium, "--headless=new", "--no-sandbox", "--disable-gpu", "--no-first-run",
         "--user-data-dir=" + profile.string(), "--remote-debugging-pipe"},
        {});
    pid_ = ::fork();
    if (pid_ == 0) {
      const int quiet = ::open("/dev/null", O_WRONLY);
      ::dup2(quiet, 1);
      ::dup2(quiet, 2);
      ::dup2(to_browser[0], 3);
      ::dup2(from_browser[1], 4);
      for (int fd : {to_browser[0], to_browser[1], from_browser[0], from_browser[1], quiet})
        if (fd > 4) ::close(fd);
      command.Exec();
      ::_exit(127);
    }
    ::close(to_browser[0]);
    ::close(from_browser[1]);
    out_ = to_browser[1];
    in_ = from_browser[0];
  }
  ~Browser() {
    if (out_ >= 0) Call("Browser.close", "{}", "");
    if (out_ >= 0) ::close(out_);
    if (in_ >= 0) ::close(in_);
    if (pid_ > 0) {
      const auto until = Clock::now() + std::chrono::seconds(5);
      while (::waitpid(pid_, nullptr, WNOHANG) == 0) {
        if (Clock::now() > until) {
          ::kill(pid_, SIGKILL);
          ::waitpid(pid_, nullptr, 0);
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    }
  }
  Browser(const Browser&) = delete;
  Browser& operator=(const Browser&) = delete;

  // Sends a command (to a page's session when `session` is not empty) and
  // returns its answer; nothing when the browser is gone.
  std::optional<std::string> Call(const std::string& method, const std::string& params,
                                  const std::string& session) {
    const int id = ++last_id_;
    std::string message =
        "{\"id\":" + std::to_string(id) + ",\"method\":\"" + method + "\",\"params\":" + params;
    if (!session.empty()) message += ",\"sessionId\":\"" + session + "\"";
    message += "}";
    message.push_back('\0');
    if (::write(out_, message.data(), message.size()) != static_cast<ssize_t>(message.size()))
      return std::nullopt;
    // Events come in between; the answer starts with its id.
    const std::string answer_start = "{\"id\":" + std::to_string(id) + ",";
    for (;;) {
      const auto next = Next();
      if (!next) return std::nullopt;
      if (next->rfind(answer_start, 0) == 0) return next;
    }
  }

 private:
  std::optional<std::string> Next() {
    for (;;) {
      const size_t end = buffer_.find('\0');
      if (end != std::string::npos) {
        std::string message = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        return message;
      }
      char chunk[65536];
      const ssize_t got = ::read(in_, chunk, sizeof chunk);
      if (got <= 0) return std::nullopt;
      buffer_.append(chunk, static_cast<size_t>(got));
    }
  }

  pid_t pid_ = -1;
  int out_ = -1, in_ = -1;
  int last_id_ = 0;
  std::string buffer_;
};

std::string Field(const std::string& message, const std::string& name) {
  std::smatch match;
  if (std::regex_search(message, match, std::regex("\"" + name + "\":\"([^\"]*)\"")))
    return match[1];
  return "";
}

// One load of the page from a fresh profile: ms from its load event to its
// first picture, or nothing when it showed none in time.
std::optional<double> FirstFrameAfterLoad(const std::string& chromium, const std::string& url) {
  test_support::TempFolder profile;
  Browser browser(chromium, profile.path());
  const auto target = browser.Call("Target.createTarget", "{\"url\":\"" + url + "\"}", "");
  if (!target) return std::nullopt;
  const auto attached =
      browser.Call("Target.attachToTarget",
                   "{\"targetId\":\"" + Field(*target, "targetId") + "\",\"flatten\":true}", "");
  if (!attached) return std::nullopt;
  const std::string session = Field(*attached, "sessionId");
  const std::string read_timing =
      "{\"expression\":\"(document.getElementById('page-timing') || {}).textContent || ''\","
      "\"returnByValue\":true}";
  const std::regex figure("first_frame_after_load_ms=([0-9]+)");
  const auto until = Clock::now() + kFirstFrameLimit;
  while (Clock::now() < until) {
    const auto answer = browser.Call("Runtime.evaluate", read_timing, session);
    if (!answer) return std::nullopt;
    std::smatch match;
    const std::string value = Field(*answer, "value");
    if (std::regex_search(value, match, figure)) return std::stod(match[1]);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  // Another built page may be named (a folder like build/web).
  const fs::path page = argc > 1 ? argv[1] : WEB_PAGE_DIR;
  // A browser that ended early shows as a failed command, not as a signal.
  ::signal(SIGPIPE, SIG_IGN);
  const auto chromium = test_support::FindProgram("chromium");
  if (!fs::exists(page / "intro.wasm") || !chromium) {
    std::fprintf(stderr,
                 "bench_web: needs the page (cmake --build build --target web) and chromium\n");
    return 1;
  }
  const uintmax_t wasm = fs::file_size(page / "intro.wasm");
  const uintmax_t js = fs::file_size(page / "intro.js");

  test_support::TempFolder logs;
  const test_support::PageServer server(page, logs.path());
  if (server.port() == 0) {
    std::fprintf(stderr, "bench_web: the server did not start\n");
    return 1;
  }
  std::vector<double> first_frames;
  for (int load = 0; load < kLoads; ++load) {
    const auto ms = FirstFrameAfterLoad(*chromium, server.Url(""));
    if (!ms) {
      std::fprintf(stderr, "bench_web: the page showed no picture within %lld s\n",
                   static_cast<long long>(kFirstFrameLimit.count()));
      return 1;
    }
    first_frames.push_back(*ms);
  }
  std::sort(first_frames.begin(), first_frames.end());
  std::fprintf(
      stderr, "bench_web: intro.wasm %ju bytes, intro.js %ju bytes; first frames %.0f to %.0f ms\n",
      wasm, js, first_frames.front(), first_frames.back());
  std::printf("web size: %ju KiB\n", (wasm + js + 512) / 1024);
  std::printf("web first frame: %.0f ms\n", first_frames[first_frames.size() / 2]);
  return 0;
}
