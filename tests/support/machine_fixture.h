// A machine and a whole system over a temporary folder, for tests that run
// part of the program and look at its state.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "intro/system.h"
#include "platform/machine.h"
#include "support/temp_folder.h"

namespace test_support {

struct SystemFixture {
  explicit SystemFixture(std::vector<std::string> parameters = {"-RUN"}, uint32_t heap_kb = 512,
                         uint8_t start_mode = 0x03) {
    platform::MachineSettings settings;
    settings.folder = folder.path();
    settings.program_path = "C:\\GAME\\INTRO.EXE";
    settings.parameters = std::move(parameters);
    settings.heap_kb = heap_kb;
    settings.start_mode = start_mode;
    machine = std::make_unique<platform::Machine>(settings);
    machine->dos().SetConsoleSink([this](std::string_view text) { console += text; });
    system = std::make_unique<intro::System>(*machine);
  }

  // Runs `body`; returns the exit code when it ends the program, -1 when it returns.
  template <typename Body>
  int ExitCodeOf(Body&& body) {
    try {
      body();
    } catch (const platform::ProcessExit& exit) {
      return exit.code;
    }
    return -1;
  }

  TempFolder folder;
  std::string console;
  std::unique_ptr<platform::Machine> machine;
  std::unique_ptr<intro::System> system;
};

}  // namespace test_support
