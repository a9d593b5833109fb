/*
 * Turns what the machine's video card holds into an indexed picture and tells whether it differs
 * from the last one. FrameSampler::Sample picks the source by video mode and has the graphics or
 * text image read the machine; picture() then hands out only what that last Sample stored, so
 * Sample has to run first. Both images keep a copy of their source bytes to compare against.
 */
#include "host/core/frame_sampler.h"

#include <algorithm>

#include "media/text_font.h"
#include "platform/machine.h"
#include "platform/video_bios.h"

namespace host {

// Copying the top two bits into the low end makes the range reach both ends: 0 stays 0, 32 becomes
// 128 | 2 = 130, and 63 becomes 252 | 3 = 255.
png::Rgb ShownColour(const platform::DacColour& c) {
  auto spread = [](uint8_t v) { return static_cast<uint8_t>((v << 2) | (v >> 4)); };
  return {spread(c.red), spread(c.green), spread(c.blue)};
}

bool GraphicsImage::Update(const platform::Vga& vga) {
  vga.VisibleImage(sample_);
  if (sampled_ && sample_ == indices_ && vga.dac() == dac_) return false;
  indices_ = sample_;
  if (!sampled_ || vga.dac() != dac_) {
    dac_ = vga.dac();
    std::transform(dac_.begin(), dac_.end(), palette_.begin(), ShownColour);
  }
  // Equal colours can hide behind different indices or DAC entries, so the decision falls on the
  // expanded RGB bytes, not on the sources.
  std::vector<uint8_t> rgb(indices_.size() * 3);
  for (size_t i = 0; i < indices_.size(); ++i) {
    const png::Rgb& colour = palette_[indices_[i]];
    std::copy(colour.begin(), colour.end(), rgb.begin() + static_cast<std::ptrdiff_t>(i * 3));
  }
  const bool changed = !sampled_ || rgb != rgb_;
  sampled_ = true;
  rgb_ = std::move(rgb);
  return changed;
}

media::IndexedPicture GraphicsImage::picture() const {
  return media::IndexedPicture{kWidth, kHeight, indices_, palette_};
}

const std::array<png::Rgb, 16>& TextColours() {
  // The colour card's text colours: low intensity at AAh, high adds 55h,
  // and brown in place of dark yellow.
  static constexpr std::array<png::Rgb, 16> kColours = {{
      {0x00, 0x00, 0x00},
      {0x00, 0x00, 0xAA},
      {0x00, 0xAA, 0x00},
      {0x00, 0xAA, 0xAA},
      {0xAA, 0x00, 0x00},
      {0xAA, 0x00, 0xAA},
      {0xAA, 0x55, 0x00},
      {0xAA, 0xAA, 0xAA},
      {0x55, 0x55, 0x55},
      {0x55, 0x55, 0xFF},
      {0x55, 0xFF, 0x55},
      {0x55, 0xFF, 0xFF},
      {0xFF, 0x55, 0x55},
      {0xFF, 0x55, 0xFF},
      {0xFF, 0xFF, 0x55},
      {0xFF, 0xFF, 0xFF},
  }};
  return kColours;
}

bool TextImage::Update(const platform::VideoBios& bios) {
  bool changed = !sampled_;
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      const size_t at = (static_cast<size_t>(row) * kColumns + column) * 2;
      const uint8_t character = bios.TextCharacter(row, column);
      const uint8_t attribute = bios.TextAttribute(row, column);
      // Once a difference is found the comparison is skipped, but the loop goes on, since every
      // cell must still be stored for Draw. Raw bytes are compared, so a flipped blink bit alone
      // counts as a change.
      changed = changed || cells_[at] != character || cells_[at + 1] != attribute;
      cells_[at] = character;
      cells_[at + 1] = attribute;
    }
  }
  sampled_ = true;
  if (changed) Draw();
  return changed;
}

void TextImage::Draw() {
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      const size_t at = (static_cast<size_t>(row) * kColumns + column) * 2;
      const media::GlyphRows& glyph = media::TextGlyph(cells_[at]);
      const uint8_t ink = cells_[at + 1] & 0x0F;
      // Attribute 1Fh gives ink 15 on paper 1; 9Fh gives the same, as the mask drops bit 7.
      const uint8_t paper = (cells_[at + 1] >> 4) & 0x07;
      for (int y = 0; y < media::kGlyphHeight; ++y) {
        uint8_t* out = pixels_.data() +
                       (static_cast<size_t>(row) * media::kGlyphHeight + y) * kWidth +
                       static_cast<size_t>(column) * media::kGlyphWidth;
        // The glyph row's top bit is its leftmost pixel.
        for (int x = 0; x < media::kGlyphWidth; ++x)
          out[x] = (glyph[y] & (0x80 >> x)) ? ink : paper;
      }
    }
  }
}

media::IndexedPicture TextImage::picture() const {
  return media::IndexedPicture{kWidth, kHeight, pixels_, TextColours()};
}

namespace {

// What the window shows in a mode it has no picture for.
media::IndexedPicture BlankPicture() {
  // Zero-filled, so each pixel is index 0, the palette's one entry.
  static const std::vector<uint8_t> pixels(size_t{GraphicsImage::kWidth} * GraphicsImage::kHeight);
  static const std::array<png::Rgb, 1> black{};
  return media::IndexedPicture{GraphicsImage::kWidth, GraphicsImage::kHeight, pixels, black};
}

}  // namespace

bool FrameSampler::Sample(const platform::Machine& machine) {
  const auto& bios = machine.video_bios();
  Screen screen = Screen::kBlank;
  bool changed = false;
  // Cleared first, so that a text or blank sample never leaves an old graphics change standing.
  graphics_changed_ = false;
  if (bios.GetMode() == platform::VideoBios::kGraphicsMode) {
    screen = Screen::kGraphics;
    graphics_changed_ = changed = graphics_.Update(machine.vga());
  } else if (bios.InTextMode()) {
    screen = Screen::kText;
    changed = text_.Update(bios);
  }
  // Going back to a screen whose own bytes are unchanged still counts. As screen_ begins as
  // kNothing, the first sample is always a change, even a blank one.
  changed = changed || screen != screen_;
  screen_ = screen;
  return changed;
}

media::IndexedPicture FrameSampler::picture() const {
  switch (screen_) {
    case Screen::kGraphics:
      return graphics_.picture();
    case Screen::kText:
      return text_.picture();
    default:
      return BlankPicture();
  }
}

}  // namespace host
