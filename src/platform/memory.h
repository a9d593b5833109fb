// Conventional memory: the first megabyte of the model PC, addressed by real
// 20-bit linear addresses. The graphics frame window at A000h is not here: it
// belongs to the VGA's display pages.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <utility>

#include "platform/zeroed_block.h"

namespace platform {

struct FarPointer {
  uint16_t segment = 0;
  uint16_t offset = 0;
  uint32_t Linear() const { return (uint32_t{segment} << 4) + offset; }
  static FarPointer FromLinear(uint32_t linear) {
    return FarPointer{static_cast<uint16_t>(linear >> 4), static_cast<uint16_t>(linear & 15)};
  }
};

class ConventionalMemory {
 public:
  static constexpr uint32_t kSize = 0x100000;
  static constexpr uint32_t kTextSegment = 0xB800;
  static constexpr uint32_t kBiosDataLinear = 0x400;

  explicit ConventionalMemory(std::shared_ptr<BlockPool> pool = nullptr)
      : bytes_(kSize, std::move(pool)) {}

  // The bytes from `linear` on, at most `length` of them, cut at the end of
  // the megabyte: an access never leaves memory.
  std::span<uint8_t> Bytes(uint32_t linear, uint32_t length) {
    if (linear >= kSize) return {};
    if (length > kSize - linear) length = kSize - linear;
    bytes_.MarkWritten(linear, length);
    return {bytes_.data() + linear, length};
  }
  std::span<const uint8_t> Bytes(uint32_t linear, uint32_t length) const {
    if (linear >= kSize) return {};
    if (length > kSize - linear) length = kSize - linear;
    return {bytes_.data() + linear, length};
  }
  uint8_t Read8(uint32_t linear) const { return linear < kSize ? bytes_[linear] : 0xFF; }
  void Write8(uint32_t linear, uint8_t value) {
    if (linear >= kSize) return;
    bytes_.MarkWritten(linear, 1);
    bytes_[linear] = value;
  }
  uint16_t Read16(uint32_t linear) const {
    return static_cast<uint16_t>(Read8(linear) | (Read8(linear + 1) << 8));
  }
  void Write16(uint32_t linear, uint16_t value) {
    Write8(linear, static_cast<uint8_t>(value));
    Write8(linear + 1, static_cast<uint8_t>(value >> 8));
  }

 private:
  ZeroedBlock bytes_;
};

}  // namespace platform
