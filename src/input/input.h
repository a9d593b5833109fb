// The input and timing subsystem as one module: the keyboard, the control
// mapping with the joystick, the timer and the mouse.
#pragma once

#include "input/controls.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "input/timer.h"

namespace input {

class Input {
 public:
  explicit Input(runtime::Runtime& runtime)
      : keyboard(runtime), controls(runtime, keyboard), timer(runtime, controls), mouse(runtime) {}

  Keyboard keyboard;
  ControlMapping controls;
  Timer timer;
  Mouse mouse;
};

}  // namespace input
