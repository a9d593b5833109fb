// `introkit play DIR [--at LINE] [--headless] [--capture OUT] [--watch]`:
// builds an intro folder (with the check) and plays it with the real
// player, in its window or headless, from a script line; with --watch it
// plays again, from the first line that changed, at every save.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "console.h"

namespace introkit::play {

struct PlayOptions {
  std::optional<uint16_t> at;  // the script line to start at
  bool headless = false;
  std::optional<std::filesystem::path> capture;
  bool watch = false;
};

// Without --watch: the build's status when it fails, else the player's
// exit code. With --watch: runs until a signal ends it, then 0.
int PlayCommand(const std::filesystem::path& folder, const PlayOptions& options, Console& console);

}  // namespace introkit::play
