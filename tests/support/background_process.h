// A program of ours started as a separate process that the test can signal
// while it runs; what it printed is collected when it has ended.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "support/process.h"

namespace test_support {

struct BackgroundResult {
  int exit_code = -1;  // -1 when the process did not exit by itself
  int killed_by = 0;   // the signal that ended it, if one did
  bool timed_out = false;
  std::string out, err;
};

class BackgroundProcess {
 public:
  BackgroundProcess(const std::vector<std::string>& argv, const std::filesystem::path& folder,
                    const std::map<std::string, std::string>& environment = {})
      : out_path_(folder / ".background-out"), err_path_(folder / ".background-err") {
    // The child sees none of the parent's INTRO_* settings, only these.
    const ChildCommand command(argv, environment);
    pid_ = ::fork();
    if (pid_ == 0) {
      if (::chdir(folder.c_str()) != 0) ::_exit(126);
      const int out = ::open(out_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int err = ::open(err_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(out, 1);
      ::dup2(err, 2);
      command.Exec();
      ::_exit(127);
    }
  }
  ~BackgroundProcess() {
    if (pid_ > 0 && !reaped_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }

  void Signal(int signal) const { ::kill(pid_, signal); }

  // Waits for the end; a process still there after `limit` is killed and
  // reported as timed out, so that a hang fails the test instead of stalling it.
  BackgroundResult Wait(std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    BackgroundResult result;
    int status = 0;
    const auto until = std::chrono::steady_clock::now() + limit;
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > until) {
        result.timed_out = true;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    reaped_ = true;
    if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.killed_by = WTERMSIG(status);
    result.out = ReadText(out_path_);
    result.err = ReadText(err_path_);
    std::filesystem::remove(out_path_);
    std::filesystem::remove(err_path_);
    return result;
  }

 private:
  std::filesystem::path out_path_, err_path_;
  pid_t pid_ = -1;
  bool reaped_ = false;
};

}  // namespace test_support
