// For the fuzzers that play members and script lines on a machine: the
// VGA's input status register replaced by one that turns the vertical
// retrace on and off at every read, without moving the clock. A wait for N
// retraces then costs 2 N reads instead of N frames of the beam, so that an
// animation of 255 frames at speed 255 is played in microseconds. The beam's
// timing has tests of its own; these fuzzers are after the members' bytes.
#pragma once

#include <cstdint>

#include "platform/machine.h"

namespace fuzz_support {

class QuickRetrace : public platform::PortDevice {
 public:
  explicit QuickRetrace(platform::Machine& machine) {
    machine.bus().Register(platform::Vga::kInputStatus, this);
  }
  uint8_t In8(uint16_t) override {
    in_retrace_ = !in_retrace_;
    return in_retrace_ ? platform::Vga::kStatusRetrace | platform::Vga::kStatusBlank : 0;
  }
  void Out8(uint16_t, uint8_t) override {}

 private:
  bool in_retrace_ = false;
};

}  // namespace fuzz_support
