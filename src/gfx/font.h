// The bitmap font: one image per character code, each in its own
// paragraph-aligned block, and text drawn with it on the display pages.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "gfx/image.h"

namespace bank {
class Bank;
}
namespace runtime {
class Runtime;
}

namespace gfx {

class Display;
class ImageSet;

inline constexpr size_t kGlyphCount = 256;

class Font {
 public:
  Font(runtime::Runtime& runtime, bank::Bank& bank, Display& display, ImageSet& images)
      : runtime_(runtime), bank_(bank), display_(display), images_(images) {}

  void ClearGlyphTable() { GlyphTable.fill(0); }
  void LoadFont(std::string_view name);
  // Draws on page 0 and, unless the card has a single page, again on page 1,
  // which stays selected. A character without a glyph is skipped.
  void DrawText(int16_t x, int16_t y, std::string_view text);

  // The glyph of a character code, empty when the font has none.
  ImageRef Glyph(uint8_t code) const;
  uint16_t GlyphWidth(uint8_t code) const;
  uint16_t GlyphHeight(uint8_t code) const;

  std::array<uint16_t, kGlyphCount> GlyphTable{};  // paragraph numbers, 0 = no glyph

 private:
  void DrawOnce(int16_t x, int16_t y, std::string_view text);

  runtime::Runtime& runtime_;
  bank::Bank& bank_;
  Display& display_;
  ImageSet& images_;
};

}  // namespace gfx
