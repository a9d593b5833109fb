// The I/O port space: each device registers the ports it decodes.
#pragma once

#include <array>
#include <cstdint>

namespace platform {

class PortDevice {
 public:
  virtual ~PortDevice() = default;
  virtual uint8_t In8(uint16_t port) = 0;
  virtual void Out8(uint16_t port, uint8_t value) = 0;
};

class PortBus {
 public:
  PortBus() { devices_.fill(nullptr); }
  void Register(uint16_t port, PortDevice* device) { devices_[port] = device; }
  PortDevice* At(uint16_t port) const { return devices_[port]; }
  // A port that no device decodes reads as FFh and ignores writes, as on a PC bus.
  uint8_t In8(uint16_t port) const { return devices_[port] ? devices_[port]->In8(port) : 0xFF; }
  void Out8(uint16_t port, uint8_t value) const {
    if (devices_[port]) devices_[port]->Out8(port, value);
  }

 private:
  std::array<PortDevice*, 0x10000> devices_;
};

}  // namespace platform
