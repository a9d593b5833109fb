// A fresh system whose input modules are driven directly, with recorders for
// the ports they write and a game port that reports chosen axis counts.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "intro/system.h"
#include "platform/machine.h"
#include "support/machine_fixture.h"

namespace input_test {

struct PortWrite {
  uint16_t port;
  uint8_t value;
  bool operator==(const PortWrite&) const = default;
};

// Records the writes to some ports and passes every access on to the device
// that decodes them.
class PortRecorder : public platform::PortDevice {
 public:
  PortRecorder(platform::Machine& machine, platform::PortDevice& device,
               std::vector<uint16_t> ports)
      : machine_(machine), device_(device), ports_(std::move(ports)) {
    for (uint16_t port : ports_) machine.bus().Register(port, this);
  }
  ~PortRecorder() override {
    for (uint16_t port : ports_) machine_.bus().Register(port, &device_);
  }
  PortRecorder(const PortRecorder&) = delete;
  PortRecorder& operator=(const PortRecorder&) = delete;
  uint8_t In8(uint16_t port) override { return device_.In8(port); }
  void Out8(uint16_t port, uint8_t value) override {
    writes.push_back({port, value});
    device_.Out8(port, value);
  }

  std::vector<PortWrite> writes;

 private:
  platform::Machine& machine_;
  platform::PortDevice& device_;
  std::vector<uint16_t> ports_;
};

// A game port whose axes report exactly `x_count` and `y_count` reads in
// the timing loop (bits 0 and 1), and whose button bits read `buttons`.
class CountingGamePort : public platform::PortDevice {
 public:
  explicit CountingGamePort(platform::Machine& machine) : machine_(machine) {
    machine.bus().Register(0x201, this);
  }
  ~CountingGamePort() override { machine_.bus().Register(0x201, &machine_.game_port()); }
  CountingGamePort(const CountingGamePort&) = delete;
  CountingGamePort& operator=(const CountingGamePort&) = delete;
  void Out8(uint16_t, uint8_t) override {
    reads_ = 0;
    ++starts;
  }
  uint8_t In8(uint16_t) override {
    const uint32_t k = reads_++;  // 0: the button read
    if (on_read) on_read(k);
    uint8_t value = buttons;
    if (k >= 1 && k <= x_count) value |= 0x01;
    if (k >= 1 && k <= y_count) value |= 0x02;
    return value;
  }

  uint32_t x_count = 100, y_count = 100;
  uint8_t buttons = 0xF0;  // none pressed
  std::function<void(uint32_t)> on_read;
  int starts = 0;

 private:
  platform::Machine& machine_;
  uint32_t reads_ = 0;
};

struct InputFixture : test_support::SystemFixture {
  InputFixture() : input(system->input) {}
  void SetConfig(size_t offset, uint8_t value) { system->runtime.config.record[offset] = value; }
  input::Input& input;  // the modules under test
};

}  // namespace input_test
