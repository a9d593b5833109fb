/*
 * Models one DMA channel: the program sets address, count, page, mode and mask through ports, and
 * Pull then hands over the bytes from memory. Address and count pass as two 8-bit halves, sharing
 * one flip-flop that picks the half.
 */
#include "platform/dma.h"

namespace platform {

void Dma::Attach(PortBus& bus) {
  for (uint16_t port : {kAddressPort, kCountPort, kMaskPort, kModePort, kFlipFlopPort, kPagePort})
    bus.Register(port, this);
}

// With the flip-flop low, 0x34 then 0x12 sets 0x1234. A write clears the terminal count but not
// the mask, which needs its own port write before Pull resumes.
void Dma::WriteHalf(uint16_t& base, uint16_t& current, uint8_t value) {
  if (flip_flop_high_)
    base = static_cast<uint16_t>((base & 0x00FF) | (value << 8));
  else
    base = static_cast<uint16_t>((base & 0xFF00) | value);
  current = base;
  flip_flop_high_ = !flip_flop_high_;
  terminal_count_ = false;
}

uint8_t Dma::In8(uint16_t port) {
  ++port_accesses_;
  uint16_t value;
  if (port == kAddressPort)
    value = current_address_;
  else if (port == kCountPort)
    value = current_count_;
  else if (port == kPagePort)
    return page_;
  else
    return 0xFF;
  const bool high = flip_flop_high_;
  flip_flop_high_ = !flip_flop_high_;
  return static_cast<uint8_t>(high ? value >> 8 : value);
}

void Dma::Out8(uint16_t port, uint8_t value) {
  ++port_accesses_;
  switch (port) {
    case kAddressPort:
      WriteHalf(base_address_, current_address_, value);
      break;
    case kCountPort:
      WriteHalf(base_count_, current_count_, value);
      break;
    case kMaskPort:
      // Bits 0-1 the channel, bit 2 set or clear its mask.
      if ((value & 0x03) == kChannel) masked_ = (value & 0x04) != 0;
      break;
    case kModePort:
      if ((value & 0x03) == kChannel) mode_ = value;
      break;
    case kFlipFlopPort:
      // Makes the next address or count access the low half.
      flip_flop_high_ = false;
      break;
    case kPagePort:
      page_ = value;
      break;
    default:
      break;
  }
}

// Returns fewer bytes than asked once the channel is masked or finished; the rest of `out` is
// untouched.
size_t Dma::Pull(std::span<uint8_t> out) {
  size_t n = 0;
  while (n < out.size() && !masked_ && !terminal_count_) {
    // Only the 16-bit address advances, so after 0xFFFF it wraps to 0 within the same page.
    out[n++] = memory_.Read8((uint32_t{page_} << 16) | current_address_);
    ++current_address_;
    // The count runs from its value down through 0; the byte after 0 is the
    // terminal count.
    if (current_count_-- == 0) {
      // A count of 3 moves 4 bytes before this point.
      if (mode_ & kAutoInitialise) {
        current_address_ = base_address_;
        current_count_ = base_count_;
      } else {
        terminal_count_ = true;
        masked_ = true;
      }
    }
  }
  return n;
}

}  // namespace platform
