// What the card shows, sampled once at each retrace start for every front:
// the visible page through the DAC in graphics mode, the text memory drawn
// with the 8x16 font in text mode, a black picture in a mode without one
// (the planar mode 12h, which the program only passes through). A graphics
// frame has changed only when the colours shown differ: a new palette with
// the same colours is the same frame. Each picture is formed again only
// when the bytes it comes from changed, so a still screen costs one
// comparison a retrace.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "media/picture.h"
#include "platform/vga.h"

namespace platform {
class Machine;
class VideoBios;
}  // namespace platform

namespace host {

// A 6-bit DAC value shown on 8 bits: (v << 2) | (v >> 4).
png::Rgb ShownColour(const platform::DacColour& colour);

class GraphicsImage {
 public:
  static constexpr int kWidth = 320, kHeight = 200;

  // Samples the visible page and the DAC; true when the colours shown
  // differ from the last sample's (always on the first).
  bool Update(const platform::Vga& vga);
  media::IndexedPicture picture() const;
  // The picture as 8-bit RGB, 320 x 200 x 3.
  const std::vector<uint8_t>& rgb() const { return rgb_; }

 private:
  bool sampled_ = false;
  std::array<uint8_t, platform::Vga::kFrameBytes> indices_{};
  std::array<uint8_t, platform::Vga::kFrameBytes> sample_{};
  std::array<platform::DacColour, 256> dac_{};
  std::array<png::Rgb, 256> palette_{};
  std::vector<uint8_t> rgb_;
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
  media::IndexedPicture picture() const;

 private:
  void Draw();

  bool sampled_ = false;
  std::array<uint8_t, kColumns * kRows * 2> cells_{};
  std::vector<uint8_t> pixels_ = std::vector<uint8_t>(size_t{kWidth} * kHeight);
};

class FrameSampler {
 public:
  enum class Screen { kNothing, kGraphics, kText, kBlank };

  // Samples the screen of the video mode the machine is in; true when what
  // a person sees changed: the picture of that kind, or the kind.
  bool Sample(const platform::Machine& machine);

  Screen screen() const { return screen_; }
  // The last sample of graphics mode changed its picture (the capture's
  // frames: a text screen in between does not make a new one).
  bool graphics_changed() const { return graphics_changed_; }
  // Whether this sample is a new frame of a run's record (the capture's,
  // the page's, the digest's): a graphics picture that changed, or the
  // first graphics picture (`first`), even one the card showed before it.
  bool IsNewFrame(bool first) const {
    return screen_ == Screen::kGraphics && (graphics_changed_ || first);
  }
  const GraphicsImage& graphics() const { return graphics_; }
  // What the window and screenshots show.
  media::IndexedPicture picture() const;

 private:
  GraphicsImage graphics_;
  TextImage text_;
  Screen screen_ = Screen::kNothing;
  bool graphics_changed_ = false;
};

}  // namespace host
