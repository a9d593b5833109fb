// The page in headless Chromium: a static server for a folder on
// 127.0.0.1, the page's end as its test mode reports it, and a fixture that
// serves the page built by the `web` target from the test's own folder.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <regex>
#include <thread>

#include "e2e/intro_folder.h"
#include "host/core/run_digest.h"

extern char** environ;

namespace page_test {

namespace fs = std::filesystem;
using e2e::IntroFolder;

inline const fs::path kPage = WEB_PAGE_DIR;

inline std::optional<std::string> FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    const fs::path candidate = fs::path(dir) / name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return std::nullopt;
}

// A static server for one folder, on a port of 127.0.0.1 that the system
// picks; stopped with the object.
class Server {
 public:
  explicit Server(const fs::path& root) {
    log_ = root / ".server-log";
    const std::string python = FindProgram("python3").value_or("python3");
    std::vector<std::string> argv{python,   "-u",        "-m",          "http.server", "0",
                                  "--bind", "127.0.0.1", "--directory", root.string()};
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn(&pid_, python.c_str(), &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The server names its port on its first line.
    const std::regex port_line("port ([0-9]+)");
    for (int tries = 0; tries < 200 && port_ == 0; ++tries) {
      std::smatch match;
      const std::string text = test_support::ReadText(log_);
      if (std::regex_search(text, match, port_line))
        port_ = std::stoi(match[1]);
      else
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
  }
  ~Server() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  std::string Url(const std::string& query) const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/index.html?" + query;
  }
  int port() const { return port_; }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
  fs::path log_;
};

struct PageResult {
  std::string title;
  std::vector<std::string> hashes;
  std::string text_screen;
  std::vector<std::string> digest;  // the lines of the run's digest
};

// The text of an element as the page's DOM dump writes it.
inline std::string Unescaped(std::string text) {
  const std::pair<const char*, const char*> entities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}};
  for (const auto& [entity, character] : entities) {
    for (size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1))
      text.replace(at, std::strlen(entity), character);
  }
  return text;
}

// What the page shows once its run is over.
inline PageResult Browse(const IntroFolder& folder, const Server& server,
                         const std::string& query) {
  const std::string chromium = FindProgram("chromium").value_or("chromium");
  const fs::path profile = folder.path() / ".chromium-profile";
  const auto result =
      test_support::RunProcess({chromium, "--headless=new", "--no-sandbox", "--disable-gpu",
                                "--no-first-run", "--user-data-dir=" + profile.string(),
                                "--virtual-time-budget=120000", "--dump-dom", server.Url(query)},
                               folder.path());
  PageResult page;
  std::smatch match;
  if (std::regex_search(result.out, match, std::regex("<title>([^<]*)</title>"))) {
    page.title = match[1];
  }
  if (std::regex_search(result.out, match,
                        std::regex("<pre id=\"frame-hashes\"[^>]*>([^<]*)</pre>"))) {
    std::stringstream lines(match[1].str());
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty()) page.hashes.push_back(line);
    }
  }
  if (std::regex_search(result.out, match, std::regex("<pre id=\"text-screen\">([^<]*)</pre>"))) {
    page.text_screen = match[1];
  }
  if (std::regex_search(result.out, match, std::regex("<pre id=\"digest\"[^>]*>([^<]*)</pre>"))) {
    std::stringstream lines(Unescaped(match[1].str()));
    for (std::string line; std::getline(lines, line);) page.digest.push_back(line);
  }
  return page;
}

// The hash the page reports for a captured frame: the digest's, over the
// frame's RGB bytes.
inline std::string FrameHash(const png::RgbImage& image) {
  return host::Hex64(host::Fnv1a64(image.pixels));
}

class WebPage : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kPage / "intro.wasm"))
      GTEST_SKIP() << "the web page is not built (cmake --build build --target web)";
    if (!FindProgram("chromium")) GTEST_SKIP() << "chromium is not installed";
    if (!FindProgram("python3")) GTEST_SKIP() << "python3 is not installed";
    // The page and the intro folders are served from the test's own folder.
    for (const char* file : {"index.html", "player.js", "style.css", "intro.js", "intro.wasm"}) {
      fs::copy_file(kPage / file, site_.path() / file);
    }
  }
  // Copies the intro's files into a folder of the site.
  void Publish(const IntroFolder& intro, const std::string& name) {
    fs::create_directory(site_.path() / name);
    for (const char* file : {"intro.-0", "TOVAK.CFG", "TOVAK.TOP"}) {
      if (fs::exists(intro.path() / file))
        fs::copy_file(intro.path() / file, site_.path() / name / file);
    }
  }
  IntroFolder site_;
};

}  // namespace page_test
