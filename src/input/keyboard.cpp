#include "input/keyboard.h"

#include <string_view>

#include "platform/machine.h"
#include "runtime/runtime.h"

namespace input {

namespace {

constexpr uint16_t kKeyboardData = 0x60;
constexpr uint16_t kPortB = 0x61;
constexpr uint8_t kAcknowledge = 0x80;
constexpr uint8_t kExtendedPrefix = 0xE0;
constexpr uint8_t kKeyboardError = 0xFF;
constexpr uint8_t kReleaseBit = 0x80;
constexpr uint16_t kPicCommand = 0x20;
constexpr uint8_t kEndOfInterrupt = 0x20;
constexpr uint8_t kBrightWhite = 0x0F;
// Right Shift, left Shift, Ctrl and Alt held; the lock states stay.
constexpr uint8_t kHeldModifierBits = 0x0F;

}  // namespace

void Keyboard::KeyboardHandler() {
  platform::Machine& machine = runtime_.machine;
  const uint8_t code = machine.In8(kKeyboardData);
  // The E0h prefix is skipped, so an extended key counts as its base key.
  if (code != kExtendedPrefix && code != kKeyboardError) {
    uint8_t& entry = KeyTable[code & 0x7F];
    if (code & kReleaseBit) {
      entry = 0;
    } else {
      // A held key's count never returns to 0: after 255 it goes on at 128.
      entry = entry == 255 ? 128 : static_cast<uint8_t>(entry + 1);
    }
  }
  // The acknowledge: bit 7 of port B pulsed.
  const uint8_t port_b = machine.In8(kPortB);
  machine.Out8(kPortB, port_b | kAcknowledge);
  machine.Out8(kPortB, port_b & static_cast<uint8_t>(~kAcknowledge));
  machine.Cli();
  machine.Out8(kPicCommand, kEndOfInterrupt);
  // The emergency exit runs after the end of interrupt, with interrupts off.
  if (KeyTable[kScanAlt] != 0 && KeyTable[kScanQ] != 0) EmergencyExit();
}

void Keyboard::EmergencyExit() {
  platform::Machine& machine = runtime_.machine;
  platform::VideoBios& bios = machine.video_bios();
  bios.SetMode(platform::VideoBios::kTextMode);
  // Each character in bright white at the cursor, then the cursor moves on.
  for (char c : std::string_view(kEmergencyMessage)) {
    bios.WriteCharacter(static_cast<uint8_t>(c), kBrightWhite);
    bios.Teletype(static_cast<uint8_t>(c));
  }
  bios.Teletype('\r');
  bios.Teletype('\n');
  runtime_.ExitProgram(kEmergencyExit);
}

void Keyboard::ResetKeyboard() {
  platform::Machine& machine = runtime_.machine;
  for (size_t i = 0; i < 128; ++i) KeyTable[i] = 0;
  platform::KeyboardBios& bios = machine.keyboard_bios();
  while (bios.CheckKey()) bios.ReadKey();
  auto& memory = machine.memory();
  const uint32_t flags = platform::KeyboardBios::kFlagsLinear;
  memory.Write8(flags, memory.Read8(flags) & static_cast<uint8_t>(~kHeldModifierBits));
}

void Keyboard::InstallKeyboard() {
  ResetKeyboard();
  platform::Dos& dos = runtime_.machine.dos();
  OldKeyboardVector = dos.GetVector(kKeyboardVector);
  dos.SetVector(kKeyboardVector, [this] { KeyboardHandler(); });
}

void Keyboard::RestoreKeyboard() {
  runtime_.machine.dos().SetVector(kKeyboardVector, OldKeyboardVector);
}

}  // namespace input
