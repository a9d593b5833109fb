// What the page's tests and benchmarks share: finding a program on the
// PATH, and a static server for one folder on a port of 127.0.0.1 that the
// system picks (Python's http.server), stopped with the object.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/process.h"

extern char** environ;

namespace test_support {

inline std::optional<std::string> FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    const std::filesystem::path candidate = std::filesystem::path(dir) / name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return std::nullopt;
}

class PageServer {
 public:
  // `log_folder` takes the server's output, from which it reads the port.
  // With `script`, that server serves the folder instead of Python's own
  // (tests/web/report_server.py also takes the reports of a page that
  // cannot be dumped).
  PageServer(const std::filesystem::path& root, const std::filesystem::path& log_folder,
             const char* script = nullptr) {
    log_ = log_folder / ".server-log";
    const std::string python = FindProgram("python3").value_or("python3");
    std::vector<std::string> argv{python,   "-u",        "-m",          "http.server", "0",
                                  "--bind", "127.0.0.1", "--directory", root.string()};
    if (script) argv = {python, "-u", script, root.string()};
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
      const std::string text = ReadText(log_);
      if (std::regex_search(text, match, port_line))
        port_ = std::stoi(match[1]);
      else
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
  }
  explicit PageServer(const std::filesystem::path& root) : PageServer(root, root) {}
  ~PageServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  PageServer(const PageServer&) = delete;
  PageServer& operator=(const PageServer&) = delete;

  std::string Url(const std::string& query, const std::string& page = "index.html") const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/" + page + "?" + query;
  }
  int port() const { return port_; }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
  std::filesystem::path log_;
};

}  // namespace test_support
