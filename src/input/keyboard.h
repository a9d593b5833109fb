// The keyboard interrupt: the handler keeps the held or released state of
// every key in `KeyTable`, indexed by scan code, and ends the program at
// once on Alt+Q, from inside the interrupt.
#pragma once

#include <array>
#include <cstdint>

#include "platform/vectors.h"

namespace runtime {
class Runtime;
}

namespace input {

inline constexpr uint8_t kKeyboardVector = 0x09;
inline constexpr uint8_t kScanAlt = 0x38;
inline constexpr uint8_t kScanQ = 0x10;
inline constexpr uint8_t kEmergencyExit = 255;
inline constexpr char kEmergencyMessage[] = "Emergency exit by users request.";

class Keyboard {
 public:
  explicit Keyboard(runtime::Runtime& runtime) : runtime_(runtime) {}

  // The interrupt 9 handler.
  void KeyboardHandler();
  // All keys up; the BIOS's buffer emptied and its Shift, Ctrl and Alt
  // flags cleared.
  void ResetKeyboard();
  void InstallKeyboard();
  void RestoreKeyboard();

  // 0 up, 1 just pressed, 2 to 255 make codes received while held, then
  // 128 to 255 again; only entries 0 to 127 are ever written.
  std::array<uint8_t, 256> KeyTable{};
  platform::InterruptHandler OldKeyboardVector;

 private:
  [[noreturn]] void EmergencyExit();

  runtime::Runtime& runtime_;
};

}  // namespace input
