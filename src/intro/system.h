// One run of the program: every module, created fresh over a machine.
#pragma once

#include <cstdint>
#include <memory>

#include "bank/bank.h"
#include "gfx/graphics.h"
#include "input/controls.h"
#include "intro/dialogue.h"
#include "intro/driver.h"
#include "intro/interpreter.h"
#include "intro/random.h"
#include "runtime/runtime.h"

namespace platform {
class Machine;
}

namespace intro {

class System {
 public:
  explicit System(platform::Machine& machine);

  // The program from its start to its end: the module initialisations and
  // the driver. Returns the exit code.
  uint8_t Run();

  platform::Machine& machine;
  // The music's master volume; the fade lowers it. Kept here until the music
  // output module owns it.
  uint8_t MasterVolume = 0;
  input::InputState input;
  Random random;
  runtime::Runtime runtime;
  bank::Bank bank;
  gfx::Graphics graphics;
  // Before the dialogue and the interpreter, which keep references to its
  // current line and off-screen frame: those must exist when they are bound.
  // The driver itself only keeps references to the two.
  Driver driver;
  Dialogue dialogue;
  Interpreter interpreter;
};

}  // namespace intro
