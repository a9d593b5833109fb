// The real player, `intro`, run as a process of its own in a build folder:
// found beside introkit, started with the host settings a command asks
// for, and stopped as a signal stops it (through its own exit path).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace introkit::play {

// `intro` in introkit's own folder, else on the PATH; nullopt and why not.
std::optional<std::filesystem::path> FindPlayer(std::string* error);

// Host settings for the player: a value sets the variable, nullopt removes
// it; the others are the caller's own.
using PlayerSettings = std::map<std::string, std::optional<std::string>>;

class PlayerProcess {
 public:
  PlayerProcess() = default;
  PlayerProcess(const PlayerProcess&) = delete;
  PlayerProcess& operator=(const PlayerProcess&) = delete;
  ~PlayerProcess() { Stop(); }

  // Runs `player -RUN` in `folder`; false and why not when it cannot start.
  // With `requests` the player plays again when asked (INTRO_RESTARTS=1),
  // its window open all along.
  bool Start(const std::filesystem::path& player, const std::filesystem::path& folder,
             const PlayerSettings& settings, bool requests, std::string* error);
  // Asks a player started with requests to play again from `line` (none:
  // from the start); false when it does not take requests or has ended.
  bool Restart(std::optional<uint16_t> line);
  // Whether it still runs (an ended run is collected).
  bool Running();
  // Passes a signal on to it while it runs.
  void Signal(int signal);
  // Asks it to end (SIGTERM) and waits for it; nothing when it has ended.
  void Stop();
  // Waits for its end: its exit status, 128 + the signal that ended it.
  int Wait();

 private:
  void Collect(int status);

  pid_t pid_ = -1;
  std::optional<int> exit_code_;
  int requests_ = -1;  // our end of the player's standard input
};

}  // namespace introkit::play
