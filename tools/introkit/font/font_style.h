// How a font of the player's draws its glyphs, learnt from the glyphs
// themselves: the colour of the ink, a shadow below and right of it in a
// second colour when there is one, the cell's height and where the
// baseline sits. Glyphs drawn from another font in the same style look
// like the font's own, in the speakers' colours.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "font/glyph_source.h"
#include "images/image_records.h"

namespace introkit {

struct FontStyle {
  uint8_t ink = 254;
  std::optional<uint8_t> shadow;  // one pixel right and down of the ink
  uint16_t height = 1;            // of the glyph records
  int ascent = 1;                 // rows from the cell's top to the baseline
  int cap_height = 1;             // rows of ink of a capital letter
};

// nullopt and a reason when the font has no ink at all.
std::optional<FontStyle> LearnStyle(std::span<const ImageRecord> glyphs, std::string* error);

// Whether the font draws something for the code: a record with ink (a
// space needs none).
bool HasGlyph(std::span<const ImageRecord> glyphs, uint8_t code);

// Rows the font's cell has for ink over and under the baseline.
int RowsAbove(const FontStyle& style);
int RowsBelow(const FontStyle& style);

struct StyledGlyph {
  ImageRecord record;
  int rows_cut = 0;  // ink rows above or below the cell that were left out
};

// The glyph in the font's style: on the font's baseline, in its ink colour
// with its shadow, as wide as the ink reaches or the advance less the
// player's one pixel of spacing.
StyledGlyph DrawInStyle(const InkGlyph& glyph, const FontStyle& style);

// The font with the glyphs of `codes` put in (a font shorter than the
// highest code is filled with 1x1 records of colour 0, which draw nothing).
std::vector<ImageRecord> WithGlyphs(std::vector<ImageRecord> font,
                                    const std::vector<std::pair<uint8_t, ImageRecord>>& codes);

}  // namespace introkit
