// Bitmap fonts (BDF, PCF) as a font of the player's, read through FreeType:
// each glyph of codes 0 to 255 becomes a record.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "font/glyph_source.h"
#include "images/image_records.h"

namespace introkit {

inline constexpr uint8_t kInkColour = 254;
inline constexpr uint8_t kShadowColour = 253;

// One record per code from 0 to the highest glyph: each glyph as tall as
// the font (its ascent and descent) with its rows on the font's baseline,
// ink in colour 254 (with `shadow`, a copy in 253 one pixel right and down,
// the record one larger each way), as wide as its ink reaches or its
// advance less the player's one pixel of spacing. Codes without a glyph
// below the highest are 1x1 of colour 0. nullopt and a reason when the font
// has no bitmaps, no glyph of codes 0 to 255, or a glyph that reaches
// outside the font's height.
std::optional<std::vector<ImageRecord>> RenderBitmapFont(const GlyphSource& font, bool shadow,
                                                         std::string* error);

}  // namespace introkit
