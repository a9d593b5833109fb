// A program of ours running beside the test, for runs that the test
// watches and acts on while they go (the window tests).
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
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
  // With `input`, its standard input is a socket that Send writes to (as
  // introkit's requests to a player); else it is the test's own.
  BackgroundProcess(const std::vector<std::string>& argv, const std::filesystem::path& folder,
                    const std::map<std::string, std::string>& environment, bool input = false)
      : err_path_(folder / ".background-err") {
    // The child sees none of the parent's INTRO_* settings, only these.
    const test_support::ChildCommand command(argv, environment);
    int channel[2] = {-1, -1};
    if (input && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, channel) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      if (::chdir(folder.c_str()) != 0) ::_exit(126);
      const int out = ::open("/dev/null", O_WRONLY);
      const int err = ::open(err_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (input) ::dup2(channel[1], 0);
      ::dup2(out, 1);
      ::dup2(err, 2);
      command.Exec();
      ::_exit(127);
    }
    if (input) {
      ::close(channel[1]);
      input_ = channel[0];
    }
  }
  ~BackgroundProcess() {
    if (input_ >= 0) ::close(input_);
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

  // Writes `text` to its standard input (with `input`).
  bool Send(const std::string& text) {
    // A process that has ended fails the write, without a SIGPIPE.
    return input_ >= 0 &&
           ::send(input_, text.data(), text.size(), MSG_NOSIGNAL) == ssize_t(text.size());
  }

  // What it printed on standard error so far.
  std::string err() const { return test_support::ReadText(err_path_); }

 private:
  pid_t pid_ = -1;
  std::filesystem::path err_path_;
  std::optional<int> exit_code_;
  int input_ = -1;  // our end of its standard input
};

}  // namespace e2e
