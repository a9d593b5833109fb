// The game port at 201h. A write starts the four axis one-shots; each axis
// bit (0, 1: first stick x, y; 2, 3: second stick) reads 1 until its
// deadline, which the stick's position sets when the one-shot starts; the
// button bits (4, 5: first stick; 6, 7: second) read 0 while pressed. With
// no stick connected every bit reads 1.
//
// Every read of the port costs kReadCost of virtual time, so a program that
// counts reads gets counts that depend only on the stick's position: a
// one-shot lasts kAxisBase + position x kAxisSpan, so after the read that
// follows the start a centred stick (0.5) stays set for 298 more reads, one
// at 0.0 for 23 and one at 1.0 for 573, far below a detection limit of
// 2500; an absent stick never ends its timing.
#pragma once

#include <array>
#include <cstdint>

#include "platform/clock.h"
#include "platform/port_bus.h"

namespace platform {

class Machine;

class GamePort : public PortDevice {
 public:
  static constexpr uint16_t kPort = 0x201;
  static constexpr VirtualTime kReadCost = 1'000;    // 1 us: one ISA bus read
  static constexpr VirtualTime kAxisBase = 24'000;   // the one-shot at position 0
  static constexpr VirtualTime kAxisSpan = 550'000;  // from position 0 to 1
  static constexpr int kSticks = 2;

  explicit GamePort(Machine& machine);
  void Attach(PortBus& bus);

  // The host: whether a stick is connected, a stick's position (0.0 to 1.0,
  // left/top to right/bottom; outside values are clipped), the pressed
  // buttons (bit 0 button 1 ... bit 3 button 4).
  void SetPresent(bool present) { present_ = present; }
  void SetStick(int stick, double x, double y);
  void SetButtons(uint8_t mask) { buttons_ = mask & 0x0F; }

  bool present() const { return present_; }
  double stick_x(int stick) const;
  double stick_y(int stick) const;
  uint8_t buttons() const { return buttons_; }

  uint8_t In8(uint16_t port) override;
  void Out8(uint16_t port, uint8_t value) override;

 private:
  uint8_t Sample(VirtualTime now) const;

  Machine& machine_;
  bool present_ = false;
  std::array<double, 2 * kSticks> axes_;  // x and y of each stick
  std::array<VirtualTime, 2 * kSticks> deadlines_{};
  uint8_t buttons_ = 0;
};

}  // namespace platform
