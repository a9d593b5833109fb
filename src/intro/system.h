// One run of the program: every module, created fresh over a machine.
#pragma once

#include <cstdint>
#include <memory>

#include "bank/bank.h"
#include "gfx/graphics.h"
#include "input/input.h"
#include "intro/dialogue.h"
#include "intro/driver.h"
#include "intro/interpreter.h"
#include "intro/random.h"
#include "runtime/runtime.h"
#include "sound/sound.h"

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
  Random random;
  runtime::Runtime runtime;
  input::Input input;
  bank::Bank bank;
  sound::Sound sound;
  gfx::Graphics graphics;
  Dialogue dialogue;
  Interpreter interpreter;
  Driver driver;
};

}  // namespace intro
