/*
 * Models the axis timing by comparing clock times: a write turns the stored stick positions into
 * deadlines, and a read sets an axis bit while the clock is before its deadline. Moving a stick
 * therefore shows only after the next write. Reads advance the machine's clock, so a polling loop
 * reaches the deadlines by itself.
 */
#include "platform/game_port.h"

#include <cmath>

#include "platform/machine.h"

namespace platform {

namespace {

double ClipPosition(double position) {
  if (!(position >= 0.0)) return 0.0;  // also a NaN
  if (position > 1.0) return 1.0;
  return position;
}

}  // namespace

GamePort::GamePort(Machine& machine) : machine_(machine) { axes_.fill(0.5); }

void GamePort::Attach(PortBus& bus) { bus.Register(kPort, this); }

void GamePort::SetStick(int stick, double x, double y) {
  if (stick < 0 || stick >= kSticks) return;
  axes_[2 * stick] = ClipPosition(x);
  axes_[2 * stick + 1] = ClipPosition(y);
}

double GamePort::stick_x(int stick) const {
  return stick >= 0 && stick < kSticks ? axes_[2 * stick] : 0.5;
}
double GamePort::stick_y(int stick) const {
  return stick >= 0 && stick < kSticks ? axes_[2 * stick + 1] : 0.5;
}

void GamePort::Out8(uint16_t, uint8_t) {
  const VirtualTime now = machine_.now();
  for (size_t axis = 0; axis < axes_.size(); ++axis) {
    // At 0.5 the length is 275,000, which puts the deadline 299,000 after the write.
    const auto length = static_cast<VirtualTime>(std::llround(axes_[axis] * kAxisSpan));
    deadlines_[axis] = now + kAxisBase + length;
  }
}

uint8_t GamePort::Sample(VirtualTime now) const {
  if (!present_) return 0xFF;
  uint8_t value = 0;
  for (size_t axis = 0; axis < deadlines_.size(); ++axis) {
    if (now < deadlines_[axis]) value |= static_cast<uint8_t>(1u << axis);
  }
  // Button lines are pulled up and read 0 while pressed.
  value |= static_cast<uint8_t>((~buttons_ & 0x0F) << 4);
  return value;
}

uint8_t GamePort::In8(uint16_t) {
  const VirtualTime now = machine_.now();
  // Sampled before the clock moves, so a read's own cost affects only later reads.
  const uint8_t value = Sample(now);
  machine_.AdvanceTo(now + kReadCost);
  return value;
}

}  // namespace platform
