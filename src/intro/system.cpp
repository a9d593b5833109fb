/*
 * Wires the modules together over one machine and runs the intro until its exit arrives as an
 * exception.
 */
#include "intro/system.h"

#include "platform/machine.h"

namespace intro {

// The dialogue and interpreter bind references to members of the driver, which is constructed
// last, so their constructors must not read through them.
System::System(platform::Machine& machine)
    : machine(machine),
      runtime(machine),
      input(runtime),
      bank(runtime),
      sound(runtime, bank),
      graphics(runtime, bank, sound.output.MasterVolume),
      dialogue(runtime, graphics, sound.output, driver.CurrentLine, input.controls, random),
      interpreter(graphics, dialogue, driver.CurrentLine, driver.OffscreenFrame,
                  [&machine](uint32_t linear, uint32_t size) {
                    return machine.memory().Bytes(linear, size);
                  }),
      driver(runtime, bank, sound, graphics, input, dialogue, interpreter, random) {}

uint8_t System::Run() {
  try {
    driver.InitModules();
    // Main never returns, so the exit code can come only from the handler below.
    driver.Main();
  } catch (const platform::ProcessExit& exit) {
    return exit.code;
  }
}

}  // namespace intro
