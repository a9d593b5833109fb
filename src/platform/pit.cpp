#include "platform/pit.h"

namespace platform {

Pit::Pit(std::function<VirtualTime()> now,
         std::function<void(VirtualTime, std::function<void()>)> schedule,
         std::function<void()> irq0)
    : now_(std::move(now)), schedule_(std::move(schedule)), irq0_(std::move(irq0)) {}

void Pit::Attach(PortBus& bus) {
  bus.Register(kChannel0, this);
  bus.Register(kControl, this);
}

void Pit::Start() { Program(65536); }

VirtualTime Pit::TickTime(uint64_t n) const {
  // In 128 bits: n x divisor x 10^9 leaves 64 bits after about four hours.
  const unsigned __int128 input_clocks = static_cast<unsigned __int128>(n) * divisor_;
  return base_ + static_cast<VirtualTime>(input_clocks * 1'000'000'000ull / kInputHz);
}

void Pit::Program(uint32_t divisor) {
  divisor_ = divisor == 0 ? 65536 : divisor;
  base_ = now_();
  period_index_ = 0;
  ++generation_;
  ScheduleTick();
}

void Pit::ScheduleTick() {
  const uint64_t generation = generation_;
  schedule_(TickTime(period_index_ + 1), [this, generation] {
    if (generation != generation_) return;
    ++period_index_;
    ++ticks_;
    ScheduleTick();
    irq0_();
  });
}

uint8_t Pit::In8(uint16_t) { return 0; }

void Pit::Out8(uint16_t port, uint8_t value) {
  if (port == kControl) {
    // A control word for channel 0 restarts its low/high byte sequence; the
    // words for the other channels (bits 7-6 not 00) leave channel 0 alone.
    if ((value & 0xC0) != 0) return;
    if ((value & 0x30) == 0) return;  // a counter latch command, not a new mode
    low_byte_next_ = true;
    // Modes 6 and 7 are aliases of 2 and 3.
    mode_ = static_cast<uint8_t>((value >> 1) & 0x07);
    if (mode_ >= 6) mode_ = static_cast<uint8_t>(mode_ - 4);
    return;
  }
  if (low_byte_next_) {
    latch_ = value;
    low_byte_next_ = false;
  } else {
    latch_ = static_cast<uint16_t>(latch_ | (value << 8));
    low_byte_next_ = true;
    Program(latch_);
  }
}

}  // namespace platform
