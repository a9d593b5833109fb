/*
 * Holds the pointer, its range and the buttons, and reports changes to one handler. The program's
 * services set the range, position and handler, while the host feeds Update, the one place that
 * calls the handler. Every change of position or range ends with the pointer inside the range.
 */
#include "platform/mouse_driver.h"

#include <algorithm>

namespace platform {

namespace {

// Takes an int so that positions outside 16 bits clip properly: -5 gives 0 and 700 gives 639 in
// the default range. The inner max keeps the upper bound from falling below the lower, which
// std::clamp does not allow.
uint16_t ClipTo(int value, uint16_t minimum, uint16_t maximum) {
  return static_cast<uint16_t>(std::clamp<int>(value, minimum, std::max(minimum, maximum)));
}

}  // namespace

void MouseDriver::Clip() {
  x_ = ClipTo(x_, min_x_, max_x_);
  y_ = ClipTo(y_, min_y_, max_y_);
}

// Leaves the held buttons alone, so one still down is not reported as a new press.
uint16_t MouseDriver::Reset() {
  if (!present_) return 0;
  min_x_ = 0, max_x_ = 639, min_y_ = 0, max_y_ = 199;
  mickeys_x_ = 8, mickeys_y_ = 16;
  x_ = 320, y_ = 100;
  event_mask_ = 0;
  handler_ = nullptr;
  return kInstalled;
}

void MouseDriver::SetPosition(uint16_t x, uint16_t y) {
  if (!present_) return;
  ++service_calls_;
  x_ = x, y_ = y;
  Clip();
}

void MouseDriver::SetHorizontalRange(uint16_t minimum, uint16_t maximum) {
  if (!present_) return;
  ++service_calls_;
  // The ends may come in either order.
  min_x_ = std::min(minimum, maximum), max_x_ = std::max(minimum, maximum);
  Clip();
}

void MouseDriver::SetVerticalRange(uint16_t minimum, uint16_t maximum) {
  if (!present_) return;
  ++service_calls_;
  min_y_ = std::min(minimum, maximum), max_y_ = std::max(minimum, maximum);
  Clip();
}

void MouseDriver::SetEventHandler(uint16_t mask, MouseHandler handler) {
  if (!present_) return;
  ++service_calls_;
  event_mask_ = mask;
  handler_ = std::move(handler);
}

void MouseDriver::SetMickeyRatio(uint16_t horizontal, uint16_t vertical) {
  if (!present_) return;
  ++service_calls_;
  mickeys_x_ = horizontal, mickeys_y_ = vertical;
}

void MouseDriver::Update(int x, int y, uint8_t buttons) {
  if (!present_) return;
  const uint16_t new_x = ClipTo(x, min_x_, max_x_), new_y = ClipTo(y, min_y_, max_y_);
  buttons &= 0x03;
  uint16_t condition = 0;
  if (new_x != x_ || new_y != y_) condition |= kMotion;
  // Going from left held (1) to right held (2) gives pressed 2 and released 1, so condition 0Ch.
  const uint8_t pressed = buttons & ~buttons_, released = buttons_ & ~buttons;
  if (pressed & 1) condition |= kLeftPressed;
  if (released & 1) condition |= kLeftReleased;
  if (pressed & 2) condition |= kRightPressed;
  if (released & 2) condition |= kRightReleased;
  // Stored before the call, so a handler that asks the driver sees the new state.
  x_ = new_x, y_ = new_y, buttons_ = buttons;
  if (handler_ && (condition & event_mask_)) handler_({condition, buttons_, x_, y_});
}

}  // namespace platform
