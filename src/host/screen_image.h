// What the card shows, as indexed pictures for the window and screenshots:
// the visible page through the DAC in graphics mode, the text memory drawn
// with the 8x16 font in text mode. Each is formed again only when the bytes
// it comes from changed, so a still screen costs one comparison a retrace.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "host/png_file.h"
#include "platform/vga.h"

namespace platform {
class VideoBios;
}

namespace host {

// An image of palette indices and its palette in 8-bit components.
struct IndexedPicture {
  int width = 0, height = 0;
  std::span<const uint8_t> pixels;    // width x height
  std::span<const png::Rgb> palette;  // every index in pixels has an entry
};

// A 6-bit DAC value shown on 8 bits: (v << 2) | (v >> 4).
png::Rgb ShownColour(const platform::DacColour& colour);

class GraphicsImage {
 public:
  static constexpr int kWidth = 320, kHeight = 200;

  // Samples the visible page and the DAC; true when they differ from the
  // last sample (always on the first).
  bool Update(const platform::Vga& vga);
  IndexedPicture picture() const;

 private:
  bool sampled_ = false;
  std::array<uint8_t, platform::Vga::kFrameBytes> indices_{};
  std::array<uint8_t, platform::Vga::kFrameBytes> sample_{};
  std::array<platform::DacColour, 256> dac_{};
  std::array<png::Rgb, 256> palette_{};
};

// The 16 colours of the text attributes.
const std::array<png::Rgb, 16>& TextColours();

class TextImage {
 public:
  static constexpr int kColumns = 80, kRows = 25;
  static constexpr int kWidth = kColumns * 8, kHeight = kRows * 16;

  // Reads the 80x25 cells; true when any character or attribute changed
  // (always on the first), and then draws them anew. The attribute's low
  // nibble is the ink, bits 4-6 the background; bit 7 (blink) is not shown.
  bool Update(const platform::VideoBios& bios);
  IndexedPicture picture() const;

 private:
  void Draw();

  bool sampled_ = false;
  std::array<uint8_t, kColumns * kRows * 2> cells_{};
  std::vector<uint8_t> pixels_ = std::vector<uint8_t>(size_t{kWidth} * kHeight);
};

}  // namespace host
