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
  return base_ + n * divisor_ * 1'000'000'000ull / kInputHz;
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
    low_byte_next_ = true;  // any control word restarts the low/high byte sequence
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
