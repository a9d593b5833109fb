/*
 * Splits a text at its spaces, measures each word with the caller's glyph sizes and hands it on
 * with its position, keeping no state between calls.
 */
#include "intro/layout.h"

#include <algorithm>

#include "intro/dialogue_tables.h"

namespace intro {

void LayoutWords(std::string_view text, const std::function<GlyphSize(uint8_t)>& glyph,
                 const std::function<void(const PlacedWord&)>& place) {
  int32_t x = kTextLeft;
  int32_t y = kTextTop;
  int32_t line_height = 0;
  size_t position = 0;
  while (position < text.size()) {
    const size_t space = text.find(' ', position);
    const size_t end = space == std::string_view::npos ? text.size() : space;
    PlacedWord word;
    word.word = text.substr(position, end - position);
    position = end + 1;

    for (char c : word.word) {
      const GlyphSize size = glyph(static_cast<uint8_t>(c));
      word.width += size.width + 1;
      word.height = std::max<int32_t>(word.height, size.height);
    }
    line_height = std::max(line_height, word.height);
    // The word that wraps still counts in the height of the line it leaves: with glyphs 8 high, y
    // goes from 146 to 156.
    if (x + word.width > kTextRight) {
      y += line_height + kLineGap;
      x = kTextLeft;
      line_height = 0;
    }
    word.x = x;
    word.y = y;
    place(word);
    x += word.width + kWordGap;
  }
}

}  // namespace intro
