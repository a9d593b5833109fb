// The two mixing loops and the mixing of the four channels into one block of
// unsigned 8-bit samples (80h silence). Channel 0 stores, the others add, so
// the block needs no clearing pass.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "sound/sequencer.h"

namespace platform {
class ConventionalMemory;
}

namespace sound {

// What one mixing loop reads and gives back of a channel. `Sample` is the
// channel's sample block: playing never reads outside it, whatever End and
// the loop say.
struct MixVoice {
  std::span<const int8_t> Sample;
  uint16_t Position = 0;
  uint8_t Fraction = 0;
  uint16_t Step = 0;
  uint16_t End = 0;
  uint16_t LoopStart = 0;
  uint16_t LoopLength = 0;
};

// f = (Volume x MasterVolume) div 256, used as a signed 8-bit number.
constexpr int8_t VolumeFactor(uint8_t volume, uint8_t master_volume) {
  return static_cast<int8_t>(static_cast<uint8_t>((volume * master_volume) >> 8));
}

void MixFirstChannel(std::span<uint8_t> out, MixVoice& voice, int8_t factor);
void MixAddChannel(std::span<uint8_t> out, MixVoice& voice, int8_t factor);

// Channel 0 stored and channels 1, 2, 3 added, as MixFirstChannel and
// MixAddChannel do one after the other, but in one pass over `block`.
void MixFourChannels(std::span<uint8_t> block, std::array<MixVoice, kChannels>& voices,
                     const std::array<int8_t, kChannels>& factors);

// Steps 2 and 3 of a block: the four channels into `block`, their
// positions and ends stored back. `module` names the `MusicModule` whose
// samples the channels play.
void MixChannels(std::array<ChannelState, kChannels>& channels, uint8_t master_volume,
                 platform::ConventionalMemory& memory, uint16_t module, std::span<uint8_t> block);

}  // namespace sound
