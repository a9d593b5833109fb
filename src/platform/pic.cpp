#include "platform/pic.h"

#include <bit>

namespace platform {

void Pic::Attach(PortBus& bus) {
  bus.Register(kCommandPort, this);
  bus.Register(kDataPort, this);
}

std::optional<uint8_t> Pic::Deliverable() const {
  // The highest-priority request the mask lets through goes, unless a line
  // of equal or higher priority is in service.
  const uint8_t pending = request_ & static_cast<uint8_t>(~mask_);
  if (pending == 0) return std::nullopt;
  const uint8_t irq = static_cast<uint8_t>(std::countr_zero(pending));
  const uint8_t equal_or_higher = static_cast<uint8_t>((2u << irq) - 1);
  if (in_service_ & equal_or_higher) return std::nullopt;
  return irq;
}

void Pic::Acknowledge(uint8_t irq) {
  const uint8_t bit = static_cast<uint8_t>(1u << irq);
  request_ &= static_cast<uint8_t>(~bit);
  in_service_ |= bit;
}

void Pic::EndOfInterrupt() {
  // A non-specific end of interrupt clears the highest-priority line in service.
  for (uint8_t irq = 0; irq < 8; ++irq) {
    const uint8_t bit = static_cast<uint8_t>(1u << irq);
    if (in_service_ & bit) {
      in_service_ &= static_cast<uint8_t>(~bit);
      return;
    }
  }
}

uint8_t Pic::In8(uint16_t port) {
  if (port == kDataPort) return mask_;
  return read_in_service_ ? in_service_ : request_;
}

void Pic::Out8(uint16_t port, uint8_t value) {
  if (port == kDataPort) {
    if (init_step_ > 0) {
      --init_step_;  // vector base, cascade and mode words: the model keeps its fixed set-up
      return;
    }
    mask_ = value;
    return;
  }
  if (value & 0x10) {  // initialisation word 1: the vector base word follows, mask cleared
    // Then the cascade word unless bit 1 (single controller) is set, and the
    // mode word when bit 0 asks for it.
    init_step_ = static_cast<uint8_t>(1 + ((value & 0x02) ? 0 : 1) + ((value & 0x01) ? 1 : 0));
    mask_ = 0;
    in_service_ = 0;
    request_ = 0;
    return;
  }
  if ((value & 0x18) == 0x08) {  // operation word 3: choose which register port 20h reads
    if (value & 0x02) read_in_service_ = (value & 0x01) != 0;
    return;
  }
  if ((value & 0xE0) == 0x20) {
    EndOfInterrupt();  // non-specific end of interrupt
  } else if ((value & 0xE0) == 0x60) {
    in_service_ &= static_cast<uint8_t>(~(1u << (value & 7)));  // specific end of interrupt
  }
}

}  // namespace platform
