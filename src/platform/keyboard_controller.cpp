#include "platform/keyboard_controller.h"

#include "platform/machine.h"

namespace platform {

void KeyboardController::Attach(PortBus& bus) {
  bus.Register(kDataPort, this);
  bus.Register(kPortB, this);
}

void KeyboardController::KeyEvent(std::span<const uint8_t> bytes) {
  for (uint8_t byte : bytes) {
    if (queue_.size() < kQueueLimit) queue_.push_back(byte);
  }
  if (!output_full_ && !delivery_scheduled_) DeliverNext();
}

void KeyboardController::DeliverNext() {
  delivery_scheduled_ = false;
  if (output_full_ || queue_.empty()) return;
  data_ = queue_.front();
  queue_.pop_front();
  output_full_ = true;
  machine_.RaiseIrq(kIrq);
}

void KeyboardController::FreeOutputBuffer() {
  if (!output_full_) return;
  output_full_ = false;
  if (queue_.empty() || delivery_scheduled_) return;
  delivery_scheduled_ = true;
  machine_.Schedule(machine_.now() + kByteInterval, [this] { DeliverNext(); });
}

uint8_t KeyboardController::In8(uint16_t port) {
  if (port == kPortB) return port_b_;
  // Reading the data empties the output buffer; the byte stays readable.
  const uint8_t value = data_;
  FreeOutputBuffer();
  return value;
}

void KeyboardController::Out8(uint16_t port, uint8_t value) {
  if (port != kPortB) return;  // commands to the keyboard itself are not modelled
  // Bit 7 set clears the keyboard's data (the acknowledge of the key byte).
  if (value & kAcknowledgeBit) FreeOutputBuffer();
  port_b_ = value;
}

}  // namespace platform
