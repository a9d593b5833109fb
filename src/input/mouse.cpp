#include "input/mouse.h"

#include "platform/machine.h"
#include "runtime/runtime.h"

namespace input {

namespace {

uint16_t ToDriverX(uint16_t pixel) { return static_cast<uint16_t>(pixel * 2); }

}  // namespace

void Mouse::InitMouse() {
  platform::MouseDriver& driver = runtime_.machine.mouse();
  MousePresent = 0;  // 1
  if (driver.Reset() == 0) return;
  MousePresent = 1;
  driver.SetEventHandler(kAllMouseEvents, [this](const platform::MouseEvent& event) {  // 2
    MouseEventHandler(event.x, event.y);
  });
  driver.SetHorizontalRange(ToDriverX(0), ToDriverX(kScreenRight));  // 3
  driver.SetVerticalRange(0, kScreenBottom);
  driver.SetMickeyRatio(kMickeysX, kMickeysY);                                 // 4
  driver.SetPosition(ToDriverX(kMouseStartX), kMouseStartY);                   // 5
  saved_head_ = runtime_.chain.RegisterShutdown([this] { ShutdownMouse(); });  // 6
}

void Mouse::MouseEventHandler(uint16_t cx, uint16_t dx) {
  MousePosition = {static_cast<uint16_t>(cx >> 1), dx};
}

void Mouse::ShutdownMouse() {
  runtime_.machine.mouse().SetEventHandler(0, nullptr);  // 1
  runtime_.chain.SetHead(saved_head_);                   // 2
}

}  // namespace input
