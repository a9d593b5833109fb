// The sound of a packed module as the player mixes it, without a card: the
// player's own sequencer and mixer, block by block, into a WAVE file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "console.h"

namespace introkit {

inline constexpr double kMaxRenderSeconds = 3600;
inline constexpr double kMaxDefaultRenderSeconds = 600;
inline constexpr uint32_t kBlocksPerSecond = 50;  // one block is one tick

// A RIFF WAVE file: PCM, one channel, 8-bit unsigned, at `rate`.
std::vector<uint8_t> WaveFile(std::span<const uint8_t> pcm, uint32_t rate);

// Renders `seconds` x 50 blocks at device 2 (16393 Hz) or 3 (8196 Hz); with
// no seconds, one pass of the song (at most ten minutes).
int MusicRender(const std::filesystem::path& in, const std::filesystem::path& out, int device,
                std::optional<double> seconds, Console& console);

}  // namespace introkit
