// The panel's room, measured with the player's own word wrap and the demo
// font's widths.
#include "translate/panel_room.h"

#include <gtest/gtest.h>

#include "demo/demo.h"

namespace introkit::translate {
namespace {

TEST(PanelRoom, TheDemoFontGivesFourLinesOf315Pixels) {
  const auto glyphs = demo::FontGlyphs();
  const PanelRoom room = RoomOf(glyphs);
  EXPECT_EQ(room.lines, 4);
  EXPECT_EQ(room.line_width, 315);

  struct Case {
    std::string text;
    int lines;
    bool past_bottom;
    size_t too_wide;
  };
  // Docking: glyphs 5, 5, 5, 5, 2, 5, 5 wide, each + 1: 39 pixels; words
  // are 45 apart, so 7 fit a line (5 + 6 x 45 + 39 = 314).
  const std::string word = "Docking";
  std::string two_lines, five_lines;
  for (int i = 0; i < 8; ++i) two_lines += word + " ";
  for (int i = 0; i < 7 * 5; ++i) five_lines += word + " ";
  const Case cases[] = {
      {"", 0, false, 0},        {"Docking bay two.", 1, false, 0},   {two_lines, 2, false, 0},
      {five_lines, 5, true, 0}, {std::string(70, 'M'), 2, false, 1},  // wider than a line: the
                                                                      // first line stays empty
  };
  for (const Case& c : cases) {
    const PanelUse use = Measure(c.text, glyphs);
    EXPECT_EQ(use.lines, c.lines) << c.text;
    EXPECT_EQ(use.past_bottom, c.past_bottom) << c.text;
    EXPECT_EQ(use.too_wide.size(), c.too_wide) << c.text;
  }
}

}  // namespace
}  // namespace introkit::translate
