// A program of ours running beside the test, for runs that the test
// watches and acts on while they go (the window tests).
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/process.h"

namespace e2e {

class BackgroundProcess {
 public:
  BackgroundProcess(const std::vector<std::string>& argv, const std::filesystem::path& folder,
                    const std::map<std::string, std::string>& environment)
      : err_path_(folder / ".background-err") {
    // The child sees none of the parent's INTRO_* settings, only these.
    const test_support::ChildCommand command(argv, environment);
    pid_ = ::fork();
    if (pid_ == 0) {
      if (::chdir(folder.c_str()) != 0) ::_exit(126);
      const int out = ::open("/dev/null", O_WRONLY);
      const int err = ::open(err_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(out, 1);
      ::dup2(err, 2);
      command.Exec();
      ::_exit(127);
    }
  }
  ~BackgroundProcess() {
    if (pid_ > 0 && !exit_code_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    std::error_code ec;
    std::filesystem::remove(err_path_, ec);
  }
  BackgroundProcess(const BackgroundProcess&) = delete;
  BackgroundProcess& operator=(const BackgroundProcess&) = delete;

  // The exit code once the process has ended within `timeout` (-1 when it
  // ended otherwise than by exiting); nothing while it still runs.
  std::optional<int> Wait(std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!exit_code_) {
      int status = 0;
      const pid_t done = ::waitpid(pid_, &status, WNOHANG);
      if (done == pid_) {
        exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        break;
      }
      if (std::chrono::steady_clock::now() >= end) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return exit_code_;
  }

  // Sends the process a signal while it runs.
  void Signal(int signal) {
    if (pid_ > 0 && !exit_code_) ::kill(pid_, signal);
  }

  // What it printed on standard error so far.
  std::string err() const { return test_support::ReadText(err_path_); }

 private:
  pid_t pid_ = -1;
  std::filesystem::path err_path_;
  std::optional<int> exit_code_;
};

}  // namespace e2e
