// How much of the dialogue panel a text takes, laid out by the panel's own
// word wrap with a font's glyph sizes, and how much the panel offers.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "images/image_records.h"

namespace introkit::translate {

struct PanelRoom {
  int lines = 0;       // panel lines the font's tallest glyph allows
  int line_width = 0;  // pixels from the first text column to the last
};

struct PanelUse {
  int lines = 0;                      // lines the text is laid out on
  int lowest_row = 0;                 // the lowest row its glyphs reach
  bool past_bottom = false;           // some glyph reaches below the panel
  std::vector<std::string> too_wide;  // words wider than a line, which the screen's edge cuts
};

// The room for text of the font: lines as tall as the font's tallest glyph.
PanelRoom RoomOf(std::span<const ImageRecord> glyphs);

// The text (in the font's codes) as the panel lays it out.
PanelUse Measure(std::string_view text, std::span<const ImageRecord> glyphs);

}  // namespace introkit::translate
