// The interrupt controller (one 8259, IRQ 0 to 7, vectors 08h to 0Fh): the
// mask register at 21h, end of interrupt through 20h, fixed priorities (IRQ 0
// highest) and the in-service register that blocks equal and lower lines.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/port_bus.h"

namespace platform {

class Pic : public PortDevice {
 public:
  static constexpr uint16_t kCommandPort = 0x20;
  static constexpr uint16_t kDataPort = 0x21;
  static constexpr uint8_t kVectorBase = 0x08;

  void Attach(PortBus& bus);

  // A device raises its line: the request is latched until acknowledged.
  void Request(uint8_t irq) { request_ |= static_cast<uint8_t>(1u << irq); }
  // The highest-priority request that the mask and the in-service lines let
  // through, if any.
  std::optional<uint8_t> Deliverable() const;
  // The CPU takes the request: it moves from requested to in service.
  void Acknowledge(uint8_t irq);

  uint8_t mask() const { return mask_; }
  uint8_t in_service() const { return in_service_; }
  uint8_t requests() const { return request_; }

  uint8_t In8(uint16_t port) override;
  void Out8(uint16_t port, uint8_t value) override;

 private:
  void EndOfInterrupt();

  uint8_t mask_ = 0;
  uint8_t request_ = 0;
  uint8_t in_service_ = 0;
  uint8_t init_step_ = 0;  // initialisation words still expected on the data port
  bool read_in_service_ = false;
};

}  // namespace platform
