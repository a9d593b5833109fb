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
  uint8_t NextByte();
  uint16_t ReadWordAt(int32_t offset);

  bank::Bank& bank_;
  Display& display_;
  Palettes& palettes_;
  std::array<uint8_t, kPcxReadBufferSize> read_buffer_{};
  uint32_t fill_position_ = 0;
};

}  // namespace gfx
