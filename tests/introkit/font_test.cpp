// Fonts: glyphs cut from a sheet, a sheet drawn from glyphs, and glyphs
// rendered from BDF fonts (the fixture data/tiny.bdf and broken variants).
#include <gtest/gtest.h>

#include "font/bdf_font.h"
#include "file_io.h"
#include "font/font_glyphs.h"
#include "introkit/kit_test.h"
#include "preview.h"

namespace introkit {
namespace {

using test::Bytes;

// Cells of 2x3: code 0 inked in its left column only, code 1 empty, code 2
// inked in its right column with the intro's text colour.
png::IndexedImage Sheet() {
  // 32x48 pixels make a grid of 16 by 16 cells, one for each code from 0 to 255. A pixel is
  // indexed as y * 32 + x, so codes 0 to 15 lie side by side in the top three rows.
  png::IndexedImage sheet{32, 48, Bytes(32 * 48, 0), test::RampPalette()};
  sheet.pixels[1 * 32 + 0] = 5;
  // Row 2, x = 2 * 2 + 1 = 5: cell 2 starts at x = 4, so this is its right column and bottom row.
  sheet.pixels[2 * 32 + 2 * 2 + 1] = 253;
  return sheet;
}

// What cutting Sheet() must give. Width runs from the cell's left edge to the last inked column,
// so code 0 shrinks to 1 while code 2 keeps its blank left column and stays 2 wide. A cell without
// ink becomes a single 0 pixel, and the empty cells after code 2 give no records.
const std::vector<ImageRecord> kSheetGlyphs = {
    {1, 3, {0, 5, 0}}, {1, 1, {0}}, {2, 3, {0, 0, 0, 0, 0, 253}}};

// The tests use this inside EXPECT_TRUE, with the code as the message, since a mismatch does not
// print the pixels.
bool operator==(const ImageRecord& a, const ImageRecord& b) {
  return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

TEST(FontSheet, GlyphsAreInkedWidthByCellHeightUpToTheLastInkedCode) {
  std::string error;
  const auto glyphs = GlyphsFromSheet(Sheet(), &error);
  ASSERT_TRUE(glyphs) << error;
  ASSERT_EQ(glyphs->size(), kSheetGlyphs.size());
  for (size_t code = 0; code < glyphs->size(); ++code) {
    EXPECT_TRUE((*glyphs)[code] == kSheetGlyphs[code]) << "code " << code;
  }
}

TEST(FontSheet, RefusesSheetsThatDoNotDivideOrHaveNoInk) {
  struct Case {
    uint32_t width, height;
    bool ink;
    const char* message;
  };
  // 33 fails on the width alone and 40 on the height alone (2.5 pixels a cell); the last sheet
  // divides evenly and fails for want of ink.
  for (const Case& c : {Case{33, 48, true, "multiples of 16"},
                        {32, 40, true, "multiples of 16"},
                        {32, 48, false, "no cell has ink"}}) {
    png::IndexedImage sheet{c.width, c.height, Bytes(size_t{c.width} * c.height, 0), {}};
    // One inked pixel, so that the size cases cannot be refused for an empty sheet instead.
    if (c.ink) sheet.pixels[0] = 1;
    std::string error;
    EXPECT_FALSE(GlyphsFromSheet(sheet, &error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

// The round trip holds because both inked glyphs are as tall as the cell. A shorter one would come
// back with the full cell height.
TEST(FontSheet, SheetOfGlyphsReadsBackToTheSameGlyphs) {
  const png::IndexedImage sheet = GlyphSheet(kSheetGlyphs, DefaultPreviewPalette());
  EXPECT_EQ(sheet.width, 32u);  // cells as large as the largest glyph
  EXPECT_EQ(sheet.height, 48u);
  std::string error;
  const auto glyphs = GlyphsFromSheet(sheet, &error);
  ASSERT_TRUE(glyphs) << error;
  ASSERT_EQ(glyphs->size(), kSheetGlyphs.size());
  for (size_t code = 0; code < glyphs->size(); ++code) {
    EXPECT_TRUE((*glyphs)[code] == kSheetGlyphs[code]) << "code " << code;
  }
}

// The checks here are EXPECT with an early return, because gtest's ASSERT macros need a void
// function. A failure yields an empty vector, so callers assert the size before they index by
// code.
std::vector<ImageRecord> RenderFixture(bool shadow) {
  std::string error;
  const auto text = ReadFile(test::Fixture("tiny.bdf"), &error);
  EXPECT_TRUE(text) << error;
  if (!text) return {};
  const auto font = ParseBdf(std::string(text->begin(), text->end()), &error);
  EXPECT_TRUE(font) << error;
  if (!font) return {};
  const auto glyphs = RenderBdf(*font, shadow, &error);
  EXPECT_TRUE(glyphs) << error;
  return glyphs ? *glyphs : std::vector<ImageRecord>{};
}

// The glyph's pixels as rows of characters: '.' for 0, '#' ink, 's' shadow.
std::vector<std::string> Picture(const ImageRecord& glyph) {
  std::vector<std::string> rows;
  for (uint32_t y = 0; y < glyph.height; ++y) {
    std::string row;
    for (uint32_t x = 0; x < glyph.width; ++x) {
      const uint8_t v = glyph.pixels[size_t{y} * glyph.width + x];
      // Any other value shows as '?', so a stray colour fails the comparison visibly.
      row.push_back(v == 0 ? '.' : v == kInkColour ? '#' : v == kShadowColour ? 's' : '?');
    }
    rows.push_back(row);
  }
  return rows;
}

TEST(BdfFont, GlyphsSitOnTheBaselineInTheIntrosTextColour) {
  const auto glyphs = RenderFixture(false);
  ASSERT_EQ(glyphs.size(), 104u);  // up to 'g'; the code above 255 is left out
  EXPECT_TRUE(glyphs[0] == (ImageRecord{1, 1, {0}}));
  // The space has no ink: its advance of 4 less the player's spacing.
  EXPECT_TRUE(glyphs[' '] == (ImageRecord{3, 7, Bytes(21, 0)}));
  using Rows = std::vector<std::string>;
  // Five rows stand above the baseline and two below, so A, without a descender, ends in two blank
  // rows.
  EXPECT_EQ(Picture(glyphs['A']), (Rows{".#..", "#.#.", "###.", "#.#.", "#.#.", "....", "...."}));
  // Moved one right by its x offset, two of its rows below the baseline.
  EXPECT_EQ(Picture(glyphs['g']), (Rows{"....", "....", "....", "..##", ".#.#", "..##", ".##."}));
}

TEST(BdfFont, ShadowFallsOnePixelRightAndBelowUnderTheInk) {
  const auto glyphs = RenderFixture(true);
  ASSERT_EQ(glyphs.size(), 104u);
  // The shadow adds a column and a row: 4x7 becomes 5x8. Ink wins where both fall: the third row's
  // ink covers two of the shadow pixels cast by the second, leaving one 's' at its right.
  EXPECT_EQ(Picture(glyphs['A']), (std::vector<std::string>{".#...", "#.#..", "###s.", "#s#s.",
                                                            "#s#s.", ".s.s.", ".....", "....."}));
  EXPECT_TRUE(glyphs[0] == (ImageRecord{1, 1, {0}})) << "missing codes get no shadow";
}

std::string Font(const std::string& glyphs, const std::string& box = "FONTBOUNDINGBOX 5 7 0 -2\n") {
  return "STARTFONT 2.1\n" + box + glyphs + "ENDFONT\n";
}

std::string Glyph(int code, const std::string& bbx, const std::string& rows) {
  return "STARTCHAR c" + std::to_string(code) + "\nENCODING " + std::to_string(code) + "\nBBX " +
         bbx + "\nBITMAP\n" + rows + "ENDCHAR\n";
}

TEST(BdfFont, RefusesMalformedFontsWithTheLine) {
  const std::string a = Glyph(65, "3 2 0 0", "40\nA0\n");
  struct Case {
    const char* name;
    std::string text, message;
  };
  const std::vector<Case> cases = {
      {"empty", "", "empty"},
      {"not a BDF font", "hello\n", "line 1: not a BDF font"},
      {"no font box", "STARTFONT 2.1\n" + a + "ENDFONT\n",
       "line 2: STARTCHAR before FONTBOUNDINGBOX"},
      {"box without numbers", Font(a, "FONTBOUNDINGBOX 5 x 0 0\n"), "line 2: FONTBOUNDINGBOX"},
      {"too few rows", Font(Glyph(65, "3 2 0 0", "40\n")), "line 8: glyph c65 has 1 bitmap rows"},
      {"too many rows", Font(Glyph(65, "3 2 0 0", "40\n40\n40\n")), "more bitmap rows"},
      {"not hex", Font(Glyph(65, "3 2 0 0", "4G\nA0\n")), "line 7: glyph c65: bitmap row"},
      {"row too short", Font(Glyph(65, "9 1 0 0", "FF\n")), "not 4 hex digits"},
      {"BBX missing a number", Font(Glyph(65, "3 2 0", "40\nA0\n")), "BBX needs four numbers"},
      {"no ENCODING", Font("STARTCHAR x\nBBX 1 1 0 0\nBITMAP\n80\nENDCHAR\n"), "has no ENCODING"},
      {"twice the same code", Font(a + a), "code 65 is encoded twice"},
      {"ends inside a glyph", "STARTFONT 2.1\nFONTBOUNDINGBOX 5 7 0 -2\nSTARTCHAR x\n",
       "ends inside glyph x"},
      {"no ENDFONT", "STARTFONT 2.1\nFONTBOUNDINGBOX 5 7 0 -2\n" + a, "without ENDFONT"},
      {"no code below 256", Font(Glyph(300, "1 1 0 0", "80\n")),
       "no glyph has a code from 0 to 255"},
      {"huge offset", Font(Glyph(65, "1 1 99999999 0", "80\n")), "BBX needs four numbers"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(ParseBdf(c.text, &error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

TEST(BdfFont, RefusesGlyphsOutsideTheFontBox) {
  // The box is 7 rows, 5 above the baseline and 2 below.
  struct Case {
    const char* bbx;
    int rows;
  };
  // Counted from the baseline, the box holds rows -2 to 4. Eight rows from -2 reach row 5, a
  // single row at 5 is just above the box, and one at -3 just below.
  for (const Case& c : {Case{"1 8 0 -2", 8}, {"1 1 0 5", 1}, {"1 1 0 -3", 1}}) {
    SCOPED_TRACE(c.bbx);
    std::string rows;
    // As many rows as BBX declares, or ParseBdf would refuse the glyph for its row count.
    for (int i = 0; i < c.rows; ++i) rows += "80\n";
    std::string error;
    const auto font = ParseBdf(Font(Glyph(65, c.bbx, rows)), &error);
    // Parsing accepts these glyphs; their place in the box is checked only when rendering.
    ASSERT_TRUE(font) << error;
    EXPECT_FALSE(RenderBdf(*font, false, &error));
    EXPECT_NE(error.find("outside the FONTBOUNDINGBOX"), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace introkit
