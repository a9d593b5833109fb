// The frame-delta animation player: a key frame in PCX run-length encoding
// with its own palette, then delta frames of changed pixel runs, drawn
// straight into the page selected for writes and paced by vertical retraces.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "gfx/animation_decode.h"

namespace bank {
class Bank;
}
namespace runtime {
class Runtime;
}

namespace gfx {

class Display;

class Animation {
 public:
  Animation(runtime::Runtime& runtime, bank::Bank& bank, Display& display)
      : runtime_(runtime), bank_(bank), display_(display) {}

  // Plays the whole animation and returns; reads no keys. The waits take
  // `speed` in 8 bits.
  void PlayAnimation(std::string_view name, uint16_t speed);

  FrameTable Table;          // the playing member's head
  uint8_t CurrentFrame = 0;  // the next delta frame to play
  uint32_t DeltaBuffer = 0;  // linear address of the 64001-byte block while playing

 private:
  void ReadHead();
  void ReadKeyFrame();
  void DecodeKeyFrame(uint32_t data, uint16_t size);
  void PlayNextDelta();
  void ApplyDelta();
  // Refuses a member whose frames the player's tables and buffers cannot hold.
  [[noreturn]] void Refuse(const std::string& problem);

  runtime::Runtime& runtime_;
  bank::Bank& bank_;
  Display& display_;
  std::string name_;         // the member playing, upper-cased, for messages
  uint32_t read_index_ = 0;  // into DeltaBuffer
  uint16_t position_ = 0;    // screen position of the delta being applied
};

}  // namespace gfx
