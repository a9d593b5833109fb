// Whether the player loads a packed module member, asked of the player's own
// loader on a model machine: its limits and what its heap can hold are the
// player's, never restated here.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace introkit {

// Why the player does not load `member` (the loader's reason, or the line it
// ends with, such as a sample block larger than its heap gives); nullopt
// when it loads.
std::optional<std::string> PlayerLoadProblem(std::span<const uint8_t> member);

}  // namespace introkit
