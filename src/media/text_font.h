// The 8x16 font of the text-mode window: the printable ASCII characters
// drawn as a sheet in text_font.cpp, and the block and shade characters of
// the PC character set. Codes without a drawing are blank.
#pragma once

#include <array>
#include <cstdint>

namespace media {

inline constexpr int kGlyphWidth = 8;
inline constexpr int kGlyphHeight = 16;

// One byte per glyph row, bit 7 the leftmost pixel.
using GlyphRows = std::array<uint8_t, kGlyphHeight>;

const GlyphRows& TextGlyph(uint8_t code);

}  // namespace media
