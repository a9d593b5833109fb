/*
 * Turns the card's memory into palette-indexed pictures and tells the caller when a new one is
 * due. Both image classes work alike: Update samples the source, compares it with the copy kept
 * from last time and returns whether it differs, and picture() then describes the result. The
 * pixels it returns are a view into the image object, so they must not outlive it, and a later
 * Update can change them.
 */
#include "host/screen_image.h"

#include <algorithm>

#include "host/text_font.h"
#include "platform/video_bios.h"

namespace host {

png::Rgb ShownColour(const platform::DacColour& c) {
  // Repeating the top two bits at the bottom makes the range reach both ends: 0 gives 0, 32 gives
  // 130 and 63 gives 255. Plain shifting would stop at 252.
  auto spread = [](uint8_t v) { return static_cast<uint8_t>((v << 2) | (v >> 4)); };
  return {spread(c.red), spread(c.green), spread(c.blue)};
}

bool GraphicsImage::Update(const platform::Vga& vga) {
  vga.VisibleImage(sample_);
  // Without sampled_, a first page and DAC equal to the arrays' initial contents would be reported
  // as no change.
  if (sampled_ && sample_ == indices_ && vga.dac() == dac_) return false;
  sampled_ = true;
  indices_ = sample_;
  if (vga.dac() != dac_) {
    dac_ = vga.dac();
    std::transform(dac_.begin(), dac_.end(), palette_.begin(), ShownColour);
  }
  return true;
}

IndexedPicture GraphicsImage::picture() const {
  return IndexedPicture{kWidth, kHeight, indices_, palette_};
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
      // Two bytes a cell, character then attribute: row 1, column 2 is at (80 + 2) * 2 = 164.
      const size_t at = (static_cast<size_t>(row) * kColumns + column) * 2;
      const uint8_t character = bios.TextCharacter(row, column);
      const uint8_t attribute = bios.TextAttribute(row, column);
      changed = changed || cells_[at] != character || cells_[at + 1] != attribute;
      // Stored even once a change is known, since Draw reads the cells from here and not from the
      // BIOS.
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
      const GlyphRows& glyph = TextGlyph(cells_[at]);
      const uint8_t ink = cells_[at + 1] & 0x0F;
      // Attribute 1Eh gives ink 14 on paper 1, and so does 9Eh, as the mask drops bit 7.
      const uint8_t paper = (cells_[at + 1] >> 4) & 0x07;
      for (int y = 0; y < kGlyphHeight; ++y) {
        uint8_t* out = pixels_.data() + (static_cast<size_t>(row) * kGlyphHeight + y) * kWidth +
                       static_cast<size_t>(column) * kGlyphWidth;
        // Bit 7 of a glyph row is its leftmost pixel.
        for (int x = 0; x < kGlyphWidth; ++x) out[x] = (glyph[y] & (0x80 >> x)) ? ink : paper;
      }
    }
  }
}

IndexedPicture TextImage::picture() const {
  return IndexedPicture{kWidth, kHeight, pixels_, TextColours()};
}

}  // namespace host
