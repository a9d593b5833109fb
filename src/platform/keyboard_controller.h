// The keyboard controller: port 60h holds the byte of the current key event
// (set-1 scan codes, E0h before the extended keys), IRQ 1 is raised once per
// byte, and port 61h (port B) carries the acknowledge bit 7 and the PC
// speaker gate in bits 0 and 1, kept as written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>

#include "platform/clock.h"
#include "platform/port_bus.h"

namespace platform {

class Machine;

class KeyboardController : public PortDevice {
 public:
  static constexpr uint16_t kDataPort = 0x60;
  static constexpr uint16_t kPortB = 0x61;
  static constexpr uint8_t kAcknowledgeBit = 0x80;
  static constexpr uint8_t kSpeakerGateBits = 0x03;
  static constexpr uint8_t kIrq = 1;
  // The time the keyboard takes to send the next byte of an event once the
  // controller's output buffer is free again: about 11 bits at 10 kHz.
  static constexpr VirtualTime kByteInterval = kNanosecondsPerMillisecond;
  // Bytes the keyboard holds while the controller's buffer is full; later
  // ones are lost, as from a real keyboard's overflowing buffer.
  static constexpr size_t kQueueLimit = 64;

  explicit KeyboardController(Machine& machine) : machine_(machine) {}
  void Attach(PortBus& bus);

  // The host: one key event's bytes (a make or a break code, with its E0h
  // prefix for an extended key), sent one after the other, each with its
  // own IRQ 1.
  void KeyEvent(std::span<const uint8_t> bytes);

  uint8_t In8(uint16_t port) override;
  void Out8(uint16_t port, uint8_t value) override;

  uint8_t speaker_gate() const { return port_b_ & kSpeakerGateBits; }
  uint8_t port_b() const { return port_b_; }
  bool output_full() const { return output_full_; }
  size_t queued() const { return queue_.size(); }

 private:
  // The output buffer was read or acknowledged: the next byte follows.
  void FreeOutputBuffer();
  void DeliverNext();

  Machine& machine_;
  std::deque<uint8_t> queue_;
  uint8_t data_ = 0;
  bool output_full_ = false;
  bool delivery_scheduled_ = false;
  uint8_t port_b_ = 0;
};

}  // namespace platform
