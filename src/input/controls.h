// Control mapping and joystick: on every timer tick the six configured keys
// and the joystick become the eight control flags `Controls`, and the key
// table is copied into `KeySnapshot`, which the main program reads instead of
// the live table. The joystick is read on the game port by counting the
// reads while its axes time, against thresholds from a calibration reading.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

namespace runtime {
class Runtime;
}

namespace input {

class Keyboard;

inline constexpr uint8_t kScanEscape = 0x01;
inline constexpr uint8_t kScanEnter = 0x1C;
inline constexpr uint8_t kScanSpace = 0x39;

// Eight one-byte flags, each 0 or 1, in this order.
struct ControlFlags {
  uint8_t Left = 0, Right = 0, Up = 0, Down = 0;
  uint8_t Fire1 = 0, Fire2 = 0, Fire3 = 0, Fire4 = 0;
};

using KeyArray = std::array<uint8_t, 256>;

inline constexpr uint16_t kGamePort = 0x201;
inline constexpr uint16_t kJoystickLoopStart = 50000;  // the loop ends when it wraps past 65535

class ControlMapping {
 public:
  ControlMapping(runtime::Runtime& runtime, Keyboard& keyboard)
      : runtime_(runtime), keyboard_(keyboard) {}

  // Rebuilds `Controls` from `JoystickFlags` and the previous `KeySnapshot`,
  // then copies `KeyTable` into `KeySnapshot`.
  void UpdateControls();
  // Installs the keyboard interrupt, registers ShutdownControls, builds the
  // flags once.
  void InitControls();
  void ShutdownControls();
  // One raw read: the four buttons of `JoystickFlags`, `JoystickX`, `JoystickY`.
  void ReadJoystick();
  // ReadJoystick plus the direction flags.
  void PollJoystick();
  // The present position becomes the centre of the four thresholds.
  void CalibrateJoystick();
  void ClearJoystickFlags();

  ControlFlags Controls;
  ControlFlags JoystickFlags;
  KeyArray KeySnapshot{};
  uint16_t JoystickX = 0, JoystickY = 0;
  uint16_t JoystickLowX = 0, JoystickHighX = 0, JoystickLowY = 0, JoystickHighY = 0;

 private:
  runtime::Runtime& runtime_;
  Keyboard& keyboard_;
  std::function<void()> saved_head_;
};

}  // namespace input
