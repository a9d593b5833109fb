// The state that the input interrupts share with the main thread: the key
// snapshot and the eight control flags. Until the keyboard, timer and
// control modules fill them, they stay all zero.
#pragma once

#include <array>
#include <cstdint>

namespace input {

inline constexpr uint8_t kScanEscape = 0x01;
inline constexpr uint8_t kScanEnter = 0x1C;
inline constexpr uint8_t kScanSpace = 0x39;

struct Controls {
  uint8_t Left = 0, Right = 0, Up = 0, Down = 0;
  uint8_t Fire1 = 0, Fire2 = 0, Fire3 = 0, Fire4 = 0;
};

struct InputState {
  std::array<uint8_t, 256> KeySnapshot{};
  Controls controls;
};

}  // namespace input
