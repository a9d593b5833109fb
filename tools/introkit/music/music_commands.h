// The "music" commands: classic modules to the player's packed module and
// back, its description, and its sound as the player mixes it.
#pragma once

#include <filesystem>

#include "console.h"

namespace introkit {

int MusicFromMod(const std::filesystem::path& in, const std::filesystem::path& out,
                 Console& console);
int MusicToMod(const std::filesystem::path& in, const std::filesystem::path& out, Console& console);
int MusicInfo(const std::filesystem::path& in, Console& console);

}  // namespace introkit
