// The DMA controller's channel 1 (first controller): address and count
// through the byte flip-flop (ports 02h, 03h), single mask (0Ah), mode (0Bh)
// with auto-initialise, flip-flop reset (0Ch) and the page register (83h).
// A device on the channel pulls bytes from physical memory through the
// 20-bit address (page and address); the address wraps inside its 64 KiB
// page as on the real controller.
#pragma once

#include <cstdint>
#include <span>

#include "platform/memory.h"
#include "platform/port_bus.h"

namespace platform {

class Dma : public PortDevice {
 public:
  static constexpr uint16_t kAddressPort = 0x02;
  static constexpr uint16_t kCountPort = 0x03;
  static constexpr uint16_t kMaskPort = 0x0A;
  static constexpr uint16_t kModePort = 0x0B;
  static constexpr uint16_t kFlipFlopPort = 0x0C;
  static constexpr uint16_t kPagePort = 0x83;
  static constexpr uint8_t kChannel = 1;
  static constexpr uint8_t kAutoInitialise = 0x10;

  explicit Dma(const ConventionalMemory& memory) : memory_(memory) {}

  void Attach(PortBus& bus);
  uint8_t In8(uint16_t port) override;
  void Out8(uint16_t port, uint8_t value) override;

  // The device's side: up to out.size() bytes in the order the channel
  // delivers them; fewer when the channel is masked or, without
  // auto-initialise, reaches its terminal count.
  size_t Pull(std::span<uint8_t> out);

  bool masked() const { return masked_; }
  uint8_t mode() const { return mode_; }
  uint8_t page() const { return page_; }
  uint16_t base_address() const { return base_address_; }
  uint16_t base_count() const { return base_count_; }
  uint16_t current_address() const { return current_address_; }
  uint16_t current_count() const { return current_count_; }
  uint32_t port_accesses() const { return port_accesses_; }

 private:
  // Writes one byte of a 16-bit register through the flip-flop.
  void WriteHalf(uint16_t& base, uint16_t& current, uint8_t value);

  const ConventionalMemory& memory_;
  bool flip_flop_high_ = false;
  bool masked_ = true;
  uint8_t mode_ = 0;
  uint8_t page_ = 0;
  uint16_t base_address_ = 0, current_address_ = 0;
  uint16_t base_count_ = 0, current_count_ = 0;
  bool terminal_count_ = false;
  uint32_t port_accesses_ = 0;
};

}  // namespace platform
