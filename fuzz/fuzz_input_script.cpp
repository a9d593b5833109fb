// Fuzzes the scripted-input reader: the input is INTRO_INPUT's text, read
// both as a ';'-separated list and as a file of lines. Whatever is accepted
// must hold only valid events, and scheduling them on a machine must drive
// the keyboard, game port and mouse without fault.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/input_script.h"
#include "kept_blocks.h"
#include "platform/machine.h"

namespace {

// Unlike assert, this stays active when NDEBUG is defined. The do/while wrapper makes it a single
// statement, so it can follow an unbraced if, as in CheckEvents.
#define CHECK(condition)                                                                  \
  do {                                                                                    \
    if (!(condition)) {                                                                   \
      std::fprintf(stderr, "fuzz_input_script: check failed: %s (line %d)\n", #condition, \
                   __LINE__);                                                             \
      std::abort();                                                                       \
    }                                                                                     \
  } while (0)

// The ull suffix makes the sum 64 bits wide, so adding the tap to the largest 32-bit value does
// not wrap round to a tiny limit.
constexpr uint64_t kLatest = 0xFFFFFFFFull + host::kTapMilliseconds;
constexpr platform::VirtualTime kRunFor = 2'000'000'000;  // 2 s of virtual time

// The time limit holds for every event; the ranges below depend on which kind of input the event
// carries.
void CheckEvents(const std::vector<host::InputEvent>& events) {
  for (const host::InputEvent& event : events) {
    CHECK(event.ms <= kLatest);
    if (const auto* key = std::get_if<host::KeyInput>(&event.input)) {
      // Bit 7 stays clear because in a PC scan code it marks the release of a key.
      CHECK(key->make >= 0x01 && key->make <= 0x7F);
    } else if (const auto* joy = std::get_if<host::JoystickInput>(&event.input)) {
      // An axis or button set the event leaves out is skipped. A NaN fails both comparisons, so it
      // is caught too.
      if (joy->x) CHECK(*joy->x >= 0.0 && *joy->x <= 1.0);
      if (joy->y) CHECK(*joy->y >= 0.0 && *joy->y <= 1.0);
      if (joy->buttons) CHECK(*joy->buttons <= 0x0F);
    } else if (const auto* mouse = std::get_if<host::MouseInput>(&event.input)) {
      if (mouse->buttons) CHECK(*mouse->buttons <= 0x03);
    }
  }
}

void Drive(const std::vector<host::InputEvent>& events) {
  platform::MachineSettings settings;
  settings.blocks = fuzz_support::KeptBlocks();
  platform::Machine machine(settings);
  host::ScheduleInput(machine, {true, true}, events);
  machine.mouse().Reset();
  // An event at 1500 ms falls within this run; one at 3000 ms is scheduled but its time is not
  // reached.
  machine.AdvanceTo(kRunFor);
  while (machine.keyboard_bios().CheckKey()) machine.keyboard_bios().ReadKey();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  if (auto events = host::ParseInputList(text, &error)) {
    CheckEvents(*events);
    Drive(*events);
  } else {
    CHECK(!error.empty());
  }
  // Otherwise a message left by the list reader would satisfy the check on a silent refusal by the
  // file reader.
  error.clear();
  if (auto events = host::ParseInputFile(text, "input.txt", &error)) {
    CheckEvents(*events);
  } else {
    CHECK(!error.empty());
  }
  return 0;
}
