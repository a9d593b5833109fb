/*
 * Keeps `MousePosition` up to date through a callback from the mouse driver. InitMouse registers
 * the shutdown only after a successful reset, so without a driver nothing is installed or undone.
 */
#include "input/mouse.h"

#include "platform/machine.h"
#include "runtime/runtime.h"

namespace input {

namespace {

uint16_t ToDriverX(uint16_t pixel) { return static_cast<uint16_t>(pixel * 2); }

}  // namespace

void Mouse::InitMouse() {
  platform::MouseDriver& driver = runtime_.machine.mouse();
  MousePresent = 0;
  if (driver.Reset() == 0) return;
  MousePresent = 1;
  driver.SetEventHandler(kAllMouseEvents, [this](const platform::MouseEvent& event) {
    MouseEventHandler(event.x, event.y);
  });
  driver.SetHorizontalRange(ToDriverX(0), ToDriverX(kScreenRight));
  driver.SetVerticalRange(0, kScreenBottom);
  driver.SetMickeyRatio(kMickeysX, kMickeysY);
  driver.SetPosition(ToDriverX(kMouseStartX), kMouseStartY);
  saved_head_ = runtime_.chain.RegisterShutdown([this] { ShutdownMouse(); });
}

void Mouse::MouseEventHandler(uint16_t cx, uint16_t dx) {
  // Undoes the doubling of ToDriverX; driver columns 320 and 321 both become pixel 160.
  MousePosition = {static_cast<uint16_t>(cx >> 1), dx};
}

void Mouse::ShutdownMouse() {
  // The callback holds `this`, so it must not outlive the object.
  runtime_.machine.mouse().SetEventHandler(0, nullptr);
  runtime_.chain.SetHead(saved_head_);
}

}  // namespace input
