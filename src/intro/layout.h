// The dialogue panel's word wrap: where each word of a text goes with a
// font's glyph sizes. The panel draws the words where it says; the toolkit
// measures translations with the same rule.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace intro {

struct GlyphSize {
  uint16_t width = 0, height = 0;
};

struct PlacedWord {
  std::string_view word;  // a view into the laid-out text
  int32_t x = 0, y = 0;   // the top-left pixel of its first glyph
  int32_t width = 0;      // the sum over its characters of (glyph width + 1)
  int32_t height = 0;     // its tallest glyph
};

// Lays the words of `text` out from x 5, y 146: one space ends a word, a
// word that would pass column 319 starts a new line (a word wider than the
// line still starts at x 5), lines are the tallest glyph since the last
// wrap plus 2 apart, words 6 pixels apart. `place` gets every word, empty
// ones (from two spaces in a row) included, in order.
void LayoutWords(std::string_view text, const std::function<GlyphSize(uint8_t)>& glyph,
                 const std::function<void(const PlacedWord&)>& place);

}  // namespace intro
