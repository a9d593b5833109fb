// A bare model PC over a fresh temporary folder, for the device tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "support/temp_folder.h"

namespace platform_test {

// Members are built in the order they are declared and destroyed in reverse, so the folder and the
// console text exist before the machine and are still there while it shuts down. The console sink
// holds this object's address, so a TestMachine has to stay where it was built.
struct TestMachine {
  explicit TestMachine(std::vector<std::string> parameters = {}, uint8_t start_mode = 0x03) {
    platform::MachineSettings settings;
    settings.folder = folder.path();
    settings.program_path = "C:\\GAME\\INTRO.EXE";
    settings.parameters = std::move(parameters);
    settings.start_mode = start_mode;
    machine = std::make_unique<platform::Machine>(settings);
    machine->dos().SetConsoleSink([this](std::string_view text) { console += text; });
  }

  platform::Machine& operator*() { return *machine; }
  platform::Machine* operator->() { return machine.get(); }

  test_support::TempFolder folder;
  std::string console;
  std::unique_ptr<platform::Machine> machine;
};

// VirtualTime counts nanoseconds.
inline constexpr platform::VirtualTime kSecond = 1'000'000'000;

}  // namespace platform_test
