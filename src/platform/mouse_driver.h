// The mouse driver (interrupt 33h): reset and presence test (0000h), set
// pointer position (0004h), horizontal and vertical range (0007h, 0008h),
// event handler (000Ch) and mickey-to-pixel ratio (000Fh). The host reports
// the pointer in driver coordinates; the driver keeps it inside its range
// and calls the registered handler when a motion or button event matches
// the handler's mask. Without a driver loaded the reset returns 0 and every
// other service does nothing.
#pragma once

#include <cstdint>
#include <functional>

namespace platform {

// The registers the driver gives its event handler.
struct MouseEvent {
  uint16_t condition;  // AX: the events that happened (the mask bits below)
  uint16_t buttons;    // BX: bit 0 left, bit 1 right
  uint16_t x;          // CX
  uint16_t y;          // DX
};
using MouseHandler = std::function<void(const MouseEvent&)>;

class MouseDriver {
 public:
  static constexpr uint16_t kInstalled = 0xFFFF;
  // Event mask and condition bits.
  static constexpr uint16_t kMotion = 0x01, kLeftPressed = 0x02, kLeftReleased = 0x04,
                            kRightPressed = 0x08, kRightReleased = 0x10;

  // The host: whether a driver (and its mouse) is there; the pointer in
  // driver coordinates and the held buttons (bit 0 left, bit 1 right).
  void SetPresent(bool present) { present_ = present; }
  void Update(int x, int y, uint8_t buttons);

  // Service 0000h: AX back (kInstalled, or 0 without a driver). Puts the
  // pointer in the middle of the default range and removes the handler.
  uint16_t Reset();
  void SetPosition(uint16_t x, uint16_t y);                     // 0004h
  void SetHorizontalRange(uint16_t minimum, uint16_t maximum);  // 0007h
  void SetVerticalRange(uint16_t minimum, uint16_t maximum);    // 0008h
  // 000Ch: mask 0 and no handler (address 0000h:0000h) remove it.
  void SetEventHandler(uint16_t mask, MouseHandler handler);
  void SetMickeyRatio(uint16_t horizontal, uint16_t vertical);  // 000Fh

  bool present() const { return present_; }
  uint16_t x() const { return x_; }
  uint16_t y() const { return y_; }
  uint8_t buttons() const { return buttons_; }
  uint16_t event_mask() const { return event_mask_; }
  bool has_handler() const { return static_cast<bool>(handler_); }
  uint16_t min_x() const { return min_x_; }
  uint16_t max_x() const { return max_x_; }
  uint16_t min_y() const { return min_y_; }
  uint16_t max_y() const { return max_y_; }
  uint16_t mickeys_x() const { return mickeys_x_; }
  uint16_t mickeys_y() const { return mickeys_y_; }
  // Services called other than the reset, for the program's accounting.
  uint32_t service_calls() const { return service_calls_; }

 private:
  void Clip();

  bool present_ = false;
  uint16_t x_ = 0, y_ = 0;
  uint8_t buttons_ = 0;
  uint16_t min_x_ = 0, max_x_ = 639, min_y_ = 0, max_y_ = 199;
  uint16_t mickeys_x_ = 8, mickeys_y_ = 16;
  uint16_t event_mask_ = 0;
  MouseHandler handler_;
  uint32_t service_calls_ = 0;
};

}  // namespace platform
