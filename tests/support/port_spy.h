// Records the writes to some of the VGA's ports, with the virtual time of
// each, and passes them on to the card.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "platform/machine.h"

namespace test_support {

struct PortWrite {
  uint16_t port;
  uint8_t value;
  platform::VirtualTime when = 0;
  bool operator==(const PortWrite& other) const {
    return port == other.port && value == other.value;
  }
};

class VgaPortSpy : public platform::PortDevice {
 public:
  VgaPortSpy(platform::Machine& machine, std::initializer_list<uint16_t> ports)
      : machine_(machine), ports_(ports) {
    for (uint16_t port : ports_) machine.bus().Register(port, this);
  }
  ~VgaPortSpy() override {
    for (uint16_t port : ports_) machine_.bus().Register(port, &machine_.vga());
  }
  VgaPortSpy(const VgaPortSpy&) = delete;
  VgaPortSpy& operator=(const VgaPortSpy&) = delete;
  uint8_t In8(uint16_t port) override { return machine_.vga().In8(port); }
  void Out8(uint16_t port, uint8_t value) override {
    writes.push_back({port, value, machine_.now()});
    machine_.vga().Out8(port, value);
  }

  std::vector<PortWrite> writes;

 private:
  platform::Machine& machine_;
  std::vector<uint16_t> ports_;
};

}  // namespace test_support
