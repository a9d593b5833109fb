// Mouse driver set-up: when a driver is loaded, it is set up for the
// 320 x 200 screen and told to call `MouseEventHandler`, which follows the
// pointer in `MousePosition`; at shutdown the handler is removed again. The
// driver counts two units per pixel horizontally in this mode.
#pragma once

#include <cstdint>
#include <functional>

namespace runtime {
class Runtime;
}

namespace input {

inline constexpr uint16_t kAllMouseEvents = 0xFFFF;
inline constexpr uint16_t kScreenRight = 320, kScreenBottom = 199;
inline constexpr uint16_t kMickeysX = 4, kMickeysY = 8;
inline constexpr uint16_t kMouseStartX = 160, kMouseStartY = 100;

struct ScreenPoint {
  uint16_t x = 0, y = 0;
};

class Mouse {
 public:
  explicit Mouse(runtime::Runtime& runtime) : runtime_(runtime) {}

  void InitMouse();
  void ShutdownMouse();
  // Called by the driver with the pointer in CX (horizontal) and DX.
  void MouseEventHandler(uint16_t cx, uint16_t dx);

  uint8_t MousePresent = 0;
  ScreenPoint MousePosition;

 private:
  runtime::Runtime& runtime_;
  std::function<void()> saved_head_;
};

}  // namespace input
