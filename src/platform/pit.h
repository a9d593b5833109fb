// The interval timer, channel 0 (ports 40h and 43h): counts the 1193182 Hz
// input clock down from its divisor and raises IRQ 0 at every period. A
// control word selects the mode (2, rate generator, or 3, square wave: both
// raise one interrupt per period) and restarts the low-then-high byte order
// of the divisor; a divisor of 0 means 65536.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/clock.h"
#include "platform/port_bus.h"

namespace platform {

class Pit : public PortDevice {
 public:
  static constexpr uint16_t kChannel0 = 0x40;
  static constexpr uint16_t kControl = 0x43;
  static constexpr uint64_t kInputHz = 1193182;

  // `schedule` places a timed action on the machine's queue; `irq0` raises the line.
  Pit(std::function<VirtualTime()> now,
      std::function<void(VirtualTime, std::function<void()>)> schedule, std::function<void()> irq0);

  void Attach(PortBus& bus);
  // Starts counting at power-on with the BIOS divisor (65536, about 18.2 Hz).
  void Start();
  uint8_t In8(uint16_t port) override;
  void Out8(uint16_t port, uint8_t value) override;

  uint32_t divisor() const { return divisor_; }
  // The counting mode of channel 0 from its last control word (bits 3-1).
  uint8_t mode() const { return mode_; }
  uint64_t ticks() const { return ticks_; }

 private:
  void Program(uint32_t divisor);
  void ScheduleTick();
  VirtualTime TickTime(uint64_t n) const;

  std::function<VirtualTime()> now_;
  std::function<void(VirtualTime, std::function<void()>)> schedule_;
  std::function<void()> irq0_;
  uint32_t divisor_ = 65536;
  uint8_t mode_ = 3;  // the BIOS programs a square wave at power-on
  uint16_t latch_ = 0;
  bool low_byte_next_ = true;
  VirtualTime base_ = 0;       // when the current divisor took effect
  uint64_t period_index_ = 0;  // periods since base_
  uint64_t generation_ = 0;    // reprogramming makes scheduled ticks stale
  uint64_t ticks_ = 0;
};

}  // namespace platform
