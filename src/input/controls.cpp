/*
 * Merges the configured keys and the game port into one set of flags. PollJoystick turns a timed
 * reading into directions by the thresholds that CalibrateJoystick derived, and UpdateControls
 * combines the result with the keys. Polling therefore has to come before UpdateControls for a
 * fresh stick position to count in the same tick.
 */
#include "input/controls.h"

#include "input/keyboard.h"
#include "platform/machine.h"
#include "runtime/runtime.h"

namespace input {

namespace {

// The flags that the configured keys drive, in the order of `ControlKeys`.
constexpr std::array<uint8_t ControlFlags::*, runtime::Config::kControlKeyCount> kKeyMappedFlags = {
    &ControlFlags::Left, &ControlFlags::Right, &ControlFlags::Up,
    &ControlFlags::Down, &ControlFlags::Fire1, &ControlFlags::Fire2};

// Game port bits.
constexpr uint8_t kAxisX = 0x01, kAxisY = 0x02;
constexpr std::array<uint8_t ControlFlags::*, 4> kButtonFlags = {
    &ControlFlags::Fire1, &ControlFlags::Fire2, &ControlFlags::Fire3, &ControlFlags::Fire4};
constexpr uint8_t kFirstButtonBit = 4;

}  // namespace

void ControlMapping::UpdateControls() {
  const runtime::Config& config = runtime_.config;
  Controls = ControlFlags{};
  if (config.JoystickPresent() == 1) Controls = JoystickFlags;
  for (size_t k = 0; k < kKeyMappedFlags.size(); ++k) {
    uint8_t& flag = Controls.*kKeyMappedFlags[k];
    // Either source is enough, and a held key's count, which can reach 255, is reduced to 1.
    flag = (flag != 0 || KeySnapshot[config.ControlKey(k)] != 0) ? 1 : 0;
  }
  // Copied last, so a key newly found in the table shows in `KeySnapshot` after this call but
  // reaches `Controls` only at the next one.
  KeySnapshot = keyboard_.KeyTable;
}

void ControlMapping::InitControls() {
  keyboard_.InstallKeyboard();
  saved_head_ = runtime_.chain.RegisterShutdown([this] { ShutdownControls(); });
  UpdateControls();
}

void ControlMapping::ShutdownControls() {
  keyboard_.RestoreKeyboard();
  runtime_.chain.SetHead(saved_head_);
}

void ControlMapping::ReadJoystick() {
  platform::Machine& machine = runtime_.machine;
  machine.Cli();
  uint16_t x = 0, y = 0;
  // Bounds the loop at 65536 - 50000 = 15536 reads. An axis whose bit never drops therefore ends
  // with a count of 15536 instead of hanging the program.
  uint16_t counter = kJoystickLoopStart;
  // Any write to the game port starts the axis timing; the value does not matter.
  machine.Out8(kGamePort, 0);
  for (auto button : kButtonFlags) JoystickFlags.*button = 0;
  const uint8_t buttons = machine.In8(kGamePort);
  for (size_t b = 0; b < kButtonFlags.size(); ++b) {
    // Buttons read as 0 while pressed: bit 4 clear sets Fire1, bit 7 clear sets Fire4.
    if (!(buttons & (1u << (kFirstButtonBit + b)))) JoystickFlags.*kButtonFlags[b] = 1;
  }
  for (;;) {
    const uint8_t axes = machine.In8(kGamePort);
    if (!(axes & (kAxisX | kAxisY))) break;
    // An axis that has timed out adds 0 while the loop goes on for the other, so each keeps its
    // own count.
    x = static_cast<uint16_t>(x + (axes & kAxisX));
    y = static_cast<uint16_t>(y + ((axes & kAxisY) >> 1));
    if (++counter == 0) break;
  }
  JoystickX = x;
  JoystickY = y;
  machine.Sti();
}

void ControlMapping::PollJoystick() {
  JoystickFlags.Left = JoystickFlags.Right = JoystickFlags.Up = JoystickFlags.Down = 0;
  JoystickFlags.Fire1 = JoystickFlags.Fire2 = 0;
  ReadJoystick();
  if (JoystickX <= JoystickLowX)
    JoystickFlags.Left = 1;
  else if (JoystickX >= JoystickHighX)
    JoystickFlags.Right = 1;
  if (JoystickY <= JoystickLowY)
    JoystickFlags.Up = 1;
  else if (JoystickY >= JoystickHighY)
    JoystickFlags.Down = 1;
}

void ControlMapping::CalibrateJoystick() {
  ReadJoystick();
  const uint16_t cx = JoystickX, cy = JoystickY;
  // Half the centre reading either way: a centre of 101 gives 101 - 50 = 51 and 101 + 50 = 151.
  JoystickLowX = static_cast<uint16_t>(cx - cx / 2);
  JoystickHighX = static_cast<uint16_t>(cx + cx / 2);
  JoystickLowY = static_cast<uint16_t>(cy - cy / 2);
  JoystickHighY = static_cast<uint16_t>(cy + cy / 2);
}

void ControlMapping::ClearJoystickFlags() {
  JoystickFlags.Left = JoystickFlags.Right = JoystickFlags.Up = JoystickFlags.Down = 0;
  JoystickFlags.Fire1 = JoystickFlags.Fire2 = 0;
}

}  // namespace input
