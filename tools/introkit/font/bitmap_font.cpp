/*
 * Converts a bitmap font behind a GlyphSource into the player's records. The font's ascent and
 * descent become a FontStyle, and DrawInStyle paints each glyph with it, so the baseline, width
 * and shadow rules are those of font_style.cpp. The first glyph that cannot be drawn or does not
 * fit ends the whole conversion.
 */
#include "font/bitmap_font.h"

#include "font/font_style.h"
#include "gfx/screen.h"

namespace introkit {

std::optional<std::vector<ImageRecord>> RenderBitmapFont(const GlyphSource& font, bool shadow,
                                                         std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = font.path().string() + ": " + why;
    return std::nullopt;
  };
  const auto metrics = font.BitmapAscentDescent();
  if (!metrics) return fail("an outline font: a bitmap font (BDF or PCF) is needed here");
  const auto [ascent, descent] = *metrics;
  if (ascent + descent < 1 || ascent + descent > gfx::ScreenHeight) {
    return fail("a font " + std::to_string(ascent + descent) +
                " rows tall is no font for the panel");
  }
  FontStyle style;
  style.ink = kInkColour;
  if (shadow) style.shadow = kShadowColour;
  // The shadow falls one row lower than the ink, so an ascent of 12 and a descent of 4 give 17
  // rows instead of 16. The ascent is counted from the top and stays the same.
  style.height = static_cast<uint16_t>(ascent + descent + (shadow ? 1 : 0));
  style.ascent = ascent;

  std::vector<ImageRecord> records;
  int last = -1;
  // The highest code is found first, so that blank records fill only the gaps below it and none
  // trail after it.
  for (int code = 0; code < static_cast<int>(kMaxGlyphs); ++code) {
    if (font.Has(static_cast<char32_t>(code))) last = code;
  }
  if (last < 0) return fail("no glyph has a code from 0 to 255");
  for (int code = 0; code <= last; ++code) {
    if (!font.Has(static_cast<char32_t>(code))) {
      records.push_back(ImageRecord{1, 1, {0}});
      continue;
    }
    const auto glyph = font.Glyph(static_cast<char32_t>(code));
    if (!glyph) {
      return fail("glyph " + std::to_string(code) +
                  " cannot be drawn: FreeType refuses it, or it is larger than a screen");
    }
    const StyledGlyph styled = DrawInStyle(*glyph, style);
    if (styled.rows_cut > 0) {
      return fail("glyph " + std::to_string(code) + " reaches outside the font's " +
                  std::to_string(ascent) + " rows over and " + std::to_string(descent) +
                  " under the baseline");
    }
    if (const auto problem = RecordProblem(styled.record)) {
      return fail("glyph " + std::to_string(code) + ": " + *problem);
    }
    records.push_back(styled.record);
  }
  return records;
}

}  // namespace introkit
