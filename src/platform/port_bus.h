// The I/O port space: each device registers the ports it decodes.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

namespace platform {

class PortDevice {
 public:
  virtual ~PortDevice() = default;
  virtual uint8_t In8(uint16_t port) = 0;
  virtual void Out8(uint16_t port, uint8_t value) = 0;
};

// The 65536 ports in blocks of 256, each made when a device first registers
// a port in it: a machine decodes a few dozen ports, and a new one is made
// for every test and fuzz input.
class PortBus {
 public:
  void Register(uint16_t port, PortDevice* device) {
    auto& block = blocks_[port >> 8];
    if (!block) block = std::make_unique<Block>();
    (*block)[port & 0xFF] = device;
  }
  PortDevice* At(uint16_t port) const { return Device(port); }
  // A port that no device decodes reads as FFh and ignores writes, as on a PC bus.
  uint8_t In8(uint16_t port) const {
    PortDevice* device = Device(port);
    return device ? device->In8(port) : 0xFF;
  }
  void Out8(uint16_t port, uint8_t value) const {
    if (PortDevice* device = Device(port)) device->Out8(port, value);
  }

 private:
  using Block = std::array<PortDevice*, 0x100>;
  PortDevice* Device(uint16_t port) const {
    const auto& block = blocks_[port >> 8];
    return block ? (*block)[port & 0xFF] : nullptr;
  }
  std::array<std::unique_ptr<Block>, 0x100> blocks_{};
};

}  // namespace platform
