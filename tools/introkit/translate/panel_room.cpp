/*
 * Measures text against the dialogue panel in screen rows and pixels. RoomOf steps down the panel
 * by the font's tallest glyph, while Measure runs the player's own word layout and gathers the
 * extent of the words it places.
 */
#include "translate/panel_room.h"

#include <algorithm>

#include "gfx/screen.h"
#include "intro/dialogue_tables.h"
#include "intro/layout.h"

namespace introkit::translate {

namespace {

// The panel's last row: it ends where its bytes end.
constexpr int32_t kPanelBottom =
    static_cast<int32_t>((intro::kPanelOffset + intro::kPanelBytes) / gfx::ScreenWidth) - 1;

// A code beyond the end of the font takes no room.
intro::GlyphSize SizeOf(std::span<const ImageRecord> glyphs, uint8_t code) {
  if (code >= glyphs.size()) return {};
  return {glyphs[code].width, glyphs[code].height};
}

}  // namespace

PanelRoom RoomOf(std::span<const ImageRecord> glyphs) {
  // Starting at 1 gives lines a height even when the font has no glyphs.
  uint16_t tallest = 1;
  for (const ImageRecord& glyph : glyphs) tallest = std::max(tallest, glyph.height);
  PanelRoom room;
  room.line_width = intro::kTextRight - intro::kTextLeft + 1;
  for (int32_t y = intro::kTextTop; y + tallest - 1 <= kPanelBottom;
       y += tallest + intro::kLineGap) {
    ++room.lines;
  }
  return room;
}

PanelUse Measure(std::string_view text, std::span<const ImageRecord> glyphs) {
  PanelUse use;
  // Lines count from the first, which a word too wide for it leaves empty.
  int32_t last_y = intro::kTextTop;
  bool any = false;
  intro::LayoutWords(
      text, [&](uint8_t code) { return SizeOf(glyphs, code); },
      [&](const intro::PlacedWord& word) {
        if (word.word.empty()) return;
        if (!any) use.lines = 1, any = true;
        // A first word already placed below kTextTop counts two lines: one set above, one added
        // here.
        if (word.y != last_y) ++use.lines, last_y = word.y;
        // Rows are inclusive: a word 8 high at y 100 reaches row 107.
        use.lowest_row = std::max(use.lowest_row, word.y + word.height - 1);
        if (word.x + word.width > intro::kTextRight) use.too_wide.emplace_back(word.word);
      });
  use.past_bottom = use.lowest_row > kPanelBottom;
  return use;
}

}  // namespace introkit::translate
