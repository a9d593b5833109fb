// The PCX pictures of the bank: full-screen pictures decoded into a buffer
// with their palette, and placed pictures decoded straight onto the screen.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace bank {
class Bank;
}

namespace gfx {

class Display;
class Palettes;

inline constexpr uint32_t kPcxReadBufferSize = 2048;
// Past the member's end the read buffer keeps its old contents, which are
// decoded as pixels: a picture a little short of data reaches into the rest
// of its last buffer. Beyond one buffer more the decoder would only go round
// the same stale bytes, for as long as the header's sizes say (minutes for a
// width of 65535): it stops there, after the member's data and this many
// bytes more.
inline constexpr uint32_t kPcxReplayBytes = kPcxReadBufferSize;

class PcxPictures {
 public:
  PcxPictures(bank::Bank& bank, Display& display, Palettes& palettes)
      : bank_(bank), display_(display), palettes_(palettes) {}

  // Decodes the picture into `target` (laid out like the screen) and puts its
  // palette into the three palette copies; the DAC is not touched.
  void LoadPcxPicture(std::string_view name, std::span<uint8_t> target);
  // Decodes the picture onto the screen page selected for writes, its
  // top-left pixel at (x, y). Palettes are not touched.
  void DrawPcxAt(uint16_t x, uint16_t y, std::string_view name);
  // The next `destination.size()` bytes of the open member through the read buffer.
  void ReadPcxBytes(std::span<uint8_t> destination);

 private:
  // The decoders' path, one byte at a time: from the buffer while it lasts.
  uint8_t NextByte() {
    // One comparison for 0 < position < 2048: 0 wraps round to the largest value.
    if (fill_position_ - 1u < kPcxReadBufferSize - 1u) [[likely]]
      return read_buffer_[fill_position_++];
    uint8_t byte = 0;
    ReadPcxBytes(std::span<uint8_t>(&byte, 1));
    return byte;
  }
  uint16_t ReadWordAt(int32_t offset);
  // The data bytes the decoders may take from the open member.
  uint64_t DataBudget() const;

  bank::Bank& bank_;
  Display& display_;
  Palettes& palettes_;
  std::array<uint8_t, kPcxReadBufferSize> read_buffer_{};
  uint32_t fill_position_ = 0;
};

}  // namespace gfx
