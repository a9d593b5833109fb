// What a packed module holds and how long the player takes to play it once.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "music/music_mod.h"

namespace platform {
class BlockPool;
}

namespace introkit {

// The song walked row by row by the player's own sequencer (speed, position
// jump, pattern break, the pattern's end), until it comes back to a row it
// has already played at the same speed. None when the player cannot load
// the song's orders and patterns. The walk plays on a model machine of its
// own; `blocks` is where its memory comes from (platform/zeroed_block.h),
// for a caller that walks song after song.
struct SongWalk {
  uint32_t ticks = 0;  // one tick is one mixed block
  uint32_t rows = 0;
  uint8_t repeat_order = 0;  // where the song goes on after one pass
  uint8_t repeat_row = 0;
};

std::optional<SongWalk> WalkSong(const ClassicModule& module,
                                 std::shared_ptr<platform::BlockPool> blocks = nullptr);

// The seconds that `ticks` last at a device's rate, as the player's music
// output sizes its blocks (device 2: 328 samples at 16393 Hz, device 3: 164
// at 8196 Hz).
double TickSeconds(uint32_t ticks, uint8_t device);

// The info lines of a packed module: song, patterns, samples with lengths
// and loops as the player takes them, effects used, playing time.
std::vector<std::string> DescribeModule(const ClassicModule& module,
                                        std::shared_ptr<platform::BlockPool> blocks = nullptr);

}  // namespace introkit
