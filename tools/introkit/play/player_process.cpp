#include "play/player_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

extern char** environ;

namespace introkit::play {

namespace {

constexpr char kPlayerName[] = "intro";

std::vector<std::string> Environment(const PlayerSettings& settings) {
  std::vector<std::string> entries;
  for (char** entry = environ; entry && *entry; ++entry) {
    const std::string text = *entry;
    if (!settings.count(text.substr(0, text.find('=')))) entries.push_back(text);
  }
  for (const auto& [name, value] : settings) {
    if (value) entries.push_back(name + "=" + *value);
  }
  return entries;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

std::optional<std::filesystem::path> FindPlayer(std::string* error) {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    const std::filesystem::path beside = self.parent_path() / kPlayerName;
    if (::access(beside.c_str(), X_OK) == 0) return beside;
  }
  if (const char* path = std::getenv("PATH")) {
    const std::string folders = path;
    for (size_t start = 0; start <= folders.size();) {
      const size_t end = std::min(folders.find(':', start), folders.size());
      const std::filesystem::path candidate =
          std::filesystem::path(folders.substr(start, end - start)) / kPlayerName;
      if (end > start && ::access(candidate.c_str(), X_OK) == 0) return candidate;
      start = end + 1;
    }
  }
  *error = "the player \"intro\" is neither beside introkit nor on the PATH";
  return std::nullopt;
}

bool PlayerProcess::Start(const std::filesystem::path& player, const std::filesystem::path& folder,
                          const PlayerSettings& settings, bool requests, std::string* error) {
  Stop();
  // A socket, not a pipe: a request to a player that has just ended fails
  // without a SIGPIPE.
  int channel[2] = {-1, -1};
  if (requests && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, channel) != 0) {
    *error = std::strerror(errno);
    return false;
  }
  std::vector<std::string> arguments{player.string(), "-RUN"};
  std::vector<std::string> environment = Environment(settings);
  const std::vector<char*> argv = Pointers(arguments), envp = Pointers(environment);
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) {
    *error = std::strerror(errno);
    for (int fd : channel) {
      if (fd >= 0) ::close(fd);
    }
    return false;
  }
  const pid_t pid = ::fork();
  if (pid < 0) {
    *error = std::strerror(errno);
    for (int fd : {report[0], report[1], channel[0], channel[1]}) {
      if (fd >= 0) ::close(fd);
    }
    return false;
  }
  if (pid == 0) {
    // The player takes the signals that the watching command keeps for
    // itself; those that end it are held until its own handlers take them,
    // so that it ends through its exit path even when asked at once.
    sigset_t held;
    sigemptyset(&held);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&held, signal);
    ::sigprocmask(SIG_SETMASK, &held, nullptr);
    // A request that comes before the player takes them is not its end:
    // the player's handler replaces this, and the line waits for it.
    if (requests) ::signal(SIGUSR1, SIG_IGN);
    int failure = 0;
    if (requests) ::dup2(channel[1], STDIN_FILENO);
    if (::chdir(folder.c_str()) == 0) ::execve(argv[0], argv.data(), envp.data());
    failure = errno;
    [[maybe_unused]] const ssize_t written = ::write(report[1], &failure, sizeof failure);
    ::_exit(127);
  }
  ::close(report[1]);
  if (requests) {
    ::close(channel[1]);
    requests_ = channel[0];
  }
  int failure = 0;
  const bool failed = ::read(report[0], &failure, sizeof failure) == sizeof failure;
  ::close(report[0]);
  pid_ = pid;
  exit_code_.reset();
  if (failed) {
    Stop();
    *error = player.string() + " in " + folder.string() + ": " + std::strerror(failure);
    return false;
  }
  return true;
}

void PlayerProcess::Collect(int status) {
  exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  pid_ = -1;
}

bool PlayerProcess::Running() {
  if (pid_ < 0) return false;
  int status = 0;
  if (::waitpid(pid_, &status, WNOHANG) == pid_) Collect(status);
  return pid_ >= 0;
}

bool PlayerProcess::Restart(std::optional<uint16_t> line) {
  if (requests_ < 0 || !Running()) return false;
  // The signal ends the run playing; the line says where the next starts.
  ::kill(pid_, SIGUSR1);
  const std::string request = (line ? std::to_string(*line) : std::string()) + "\n";
  return ::send(requests_, request.data(), request.size(), MSG_NOSIGNAL) ==
         static_cast<ssize_t>(request.size());
}

void PlayerProcess::Signal(int signal) {
  if (Running()) ::kill(pid_, signal);
}

void PlayerProcess::Stop() {
  // The end of its requests ends a player between runs.
  if (requests_ >= 0) ::close(requests_);
  requests_ = -1;
  if (!Running()) return;
  ::kill(pid_, SIGTERM);
  Wait();
}

int PlayerProcess::Wait() {
  while (pid_ >= 0) {
    int status = 0;
    const pid_t done = ::waitpid(pid_, &status, 0);
    if (done == pid_) Collect(status);
    if (done < 0 && errno != EINTR) break;
  }
  return exit_code_.value_or(-1);
}

}  // namespace introkit::play
