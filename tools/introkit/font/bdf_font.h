// BDF bitmap fonts (the text format of X11 fonts), read far enough to turn
// their glyphs of codes 0 to 255 into font records.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "images/image_records.h"

namespace introkit {

struct BdfGlyph {
  std::string name;
  int code = -1;
  int width = 0, height = 0, x_offset = 0, y_offset = 0;  // BBX
  int advance = -1;                                       // DWIDTH x, -1 when not given
  std::vector<uint8_t> ink;  // width x height, 1 where the bitmap has a set bit
};

struct BdfFont {
  int width = 0, height = 0, x_offset = 0, y_offset = 0;  // FONTBOUNDINGBOX
  std::vector<BdfGlyph> glyphs;                           // codes 0 to 255 only
};

// Parses the font; nullopt and "line N: reason" when it is malformed.
std::optional<BdfFont> ParseBdf(std::string_view text, std::string* error);

inline constexpr uint8_t kInkColour = 254;
inline constexpr uint8_t kShadowColour = 253;

// One record per code from 0 to the highest glyph: each glyph as tall as the
// font's box with its rows on the font's baseline, ink in colour 254 (with
// `shadow`, a copy in 253 one pixel right and down, the record one larger
// each way), as wide as its ink reaches or its advance less the player's one
// pixel of spacing. Codes without a glyph below the highest are 1x1 of
// colour 0. nullopt and a reason when a glyph does not fit the font's box or
// a record.
std::optional<std::vector<ImageRecord>> RenderBdf(const BdfFont& font, bool shadow,
                                                  std::string* error);

}  // namespace introkit
