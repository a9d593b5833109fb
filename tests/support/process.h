// Runs a program of ours as a separate process, in a given folder, with
// extra environment variables, and collects what it printed. The program
// sees none of the parent's INTRO_* variables: only those a test gives.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/environment.h"

namespace test_support {

struct ProcessResult {
  int exit_code = -1;  // -1 when the process did not exit normally
  std::string out;
  std::string err;
};

inline std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A command ready for execve in a forked child: its arguments and the
// hermetic environment, all made before the fork, so the child only execs.
class ChildCommand {
 public:
  ChildCommand(const std::vector<std::string>& argv,
               const std::map<std::string, std::string>& environment)
      : argv_(argv), environment_(HermeticEnvironment(environment)) {
    for (std::string& a : argv_) args_.push_back(a.data());
    args_.push_back(nullptr);
    for (std::string& e : environment_) envp_.push_back(e.data());
    envp_.push_back(nullptr);
  }
  ChildCommand(const ChildCommand&) = delete;
  ChildCommand& operator=(const ChildCommand&) = delete;

  // Only returns when the program could not be started.
  void Exec() const { ::execve(args_[0], args_.data(), envp_.data()); }

 private:
  std::vector<std::string> argv_, environment_;
  std::vector<char*> args_, envp_;
};

inline ProcessResult RunProcess(const std::vector<std::string>& argv,
                                const std::filesystem::path& folder,
                                const std::map<std::string, std::string>& environment = {}) {
  const std::filesystem::path out_path = folder / ".process-out";
  const std::filesystem::path err_path = folder / ".process-err";
  const ChildCommand command(argv, environment);
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(folder.c_str()) != 0) ::_exit(126);
    const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(out, 1);
    ::dup2(err, 2);
    command.Exec();
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ProcessResult result;
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  result.out = ReadText(out_path);
  result.err = ReadText(err_path);
  std::filesystem::remove(out_path);
  std::filesystem::remove(err_path);
  return result;
}

}  // namespace test_support
