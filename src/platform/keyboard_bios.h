// The BIOS keyboard services: the default IRQ 1 handler, which turns the
// controller's scan codes into key words in the BIOS's 16-word key buffer
// (0040:001E, head at 0040:001A, tail at 0040:001C) and keeps the shift
// flag byte at 0040:0017; and interrupt 16h functions 00h and 01h over that
// buffer.
#pragma once

#include <cstdint>
#include <optional>

namespace platform {

class Machine;

class KeyboardBios {
 public:
  static constexpr uint32_t kFlagsLinear = 0x417;
  static constexpr uint32_t kHeadLinear = 0x41A;
  static constexpr uint32_t kTailLinear = 0x41C;
  static constexpr uint16_t kBufferStart = 0x1E;  // offsets in segment 0040h
  static constexpr uint16_t kBufferEnd = 0x3E;
  // The flag byte's bits.
  static constexpr uint8_t kRightShift = 0x01, kLeftShift = 0x02, kCtrl = 0x04, kAlt = 0x08;
  static constexpr uint8_t kScrollLock = 0x10, kNumLock = 0x20, kCapsLock = 0x40, kInsert = 0x80;

  explicit KeyboardBios(Machine& machine) : machine_(machine) {}
  // The data area as the BIOS leaves it at start: an empty buffer, no flags.
  void Start();

  // The interrupt 9 handler: reads the byte from port 60h, keeps the flags,
  // stores a key word for a key that has one, ends the interrupt.
  void Handler();

  // Function 01h: the next key word without taking it, if the buffer holds one.
  std::optional<uint16_t> CheckKey() const;
  // Function 00h: takes the next key word. The program asks only after
  // function 01h reported a key; with an empty buffer the model returns 0
  // rather than wait for ever.
  uint16_t ReadKey();

  uint8_t flags() const;

 private:
  void Store(uint16_t key);
  uint16_t KeyWord(uint8_t scan, uint8_t flags) const;

  Machine& machine_;
  bool extended_ = false;  // the last byte was the E0h prefix
};

}  // namespace platform
