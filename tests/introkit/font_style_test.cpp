// The font side of a translation: the style learnt from the intro's font,
// glyphs drawn by FreeType from other fonts in that style, and the panel's
// room measured with the font's widths.
#include "font/font_style.h"

#include <gtest/gtest.h>

#include "demo/demo.h"
#include "font/glyph_source.h"
#include "support/glyph_art.h"
#include "support/temp_folder.h"

namespace introkit {
namespace {

constexpr char kDejaVu[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A small BDF font with a Unicode map: é drawn on a 9-row cell, 7 rows
// above the baseline.
constexpr char kAccentBdf[] = R"(STARTFONT 2.1
FONT -test-accents-medium-r-normal--9-90-75-75-p-50-iso10646-1
SIZE 9 75 75
FONTBOUNDINGBOX 4 9 0 -2
STARTPROPERTIES 4
FONT_ASCENT 7
FONT_DESCENT 2
CHARSET_REGISTRY "ISO10646"
CHARSET_ENCODING "1"
ENDPROPERTIES
CHARS 2
STARTCHAR H
ENCODING 72
DWIDTH 5 0
BBX 4 7 0 0
BITMAP
90
90
90
F0
90
90
90
ENDCHAR
STARTCHAR eacute
ENCODING 233
DWIDTH 5 0
BBX 4 7 0 0
BITMAP
20
40
60
90
F0
80
70
ENDCHAR
ENDFONT
)";

// Runs of rows with ink, parted by rows without: 2 for a letter with its
// accent above it.
int InkBands(const InkGlyph& glyph) {
  int bands = 0;
  bool last = false;
  for (int y = 0; y < glyph.height; ++y) {
    bool ink = false;
    for (int x = 0; x < glyph.width; ++x)
      ink |= glyph.ink[static_cast<size_t>(y) * glyph.width + x] != 0;
    bands += ink && !last;
    last = ink;
  }
  return bands;
}

TEST(FontStyle, TheDemoFontsInkShadowCellAndBaseline) {
  std::string error;
  const auto style = LearnStyle(demo::FontGlyphs(), &error);
  ASSERT_TRUE(style) << error;
  EXPECT_EQ(style->ink, 254);
  EXPECT_EQ(style->shadow, 253);
  EXPECT_EQ(style->height, 10);
  EXPECT_EQ(style->ascent, 7);
  EXPECT_EQ(style->cap_height, 7);

  const std::vector<ImageRecord> no_shadow = {ImageRecord{2, 3, {0, 9, 9, 9, 0, 9}}};
  const auto plain = LearnStyle(no_shadow, &error);
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->ink, 9);
  EXPECT_FALSE(plain->shadow);
  EXPECT_FALSE(LearnStyle(std::vector<ImageRecord>{ImageRecord{1, 1, {0}}}, &error));
  EXPECT_EQ(error, "the font has no glyph with ink");
}

TEST(FontStyle, AGlyphFromABdfFontThroughFreeTypeLooksLikeTheFontsOwn) {
  test_support::TempFolder folder;
  folder.Write("accents.bdf", std::string(kAccentBdf));
  std::string error;
  auto source = GlyphSource::Open(folder / "accents.bdf", &error);
  ASSERT_TRUE(source) << error;
  ASSERT_TRUE(source->SizeForCapHeight(7, &error)) << error;
  EXPECT_TRUE(source->Has(U'\u00E9'));
  EXPECT_FALSE(source->Has(U'\u00E8'));
  const auto glyph = source->Glyph(U'\u00E9');
  ASSERT_TRUE(glyph);
  const auto style = LearnStyle(demo::FontGlyphs(), &error);
  const StyledGlyph drawn = DrawInStyle(*glyph, *style);
  EXPECT_EQ(drawn.rows_cut, 0);
  // The demo's own glyphs: ink in 254, a shadow in 253 one right and down,
  // as wide as the advance less one (plus the shadow's column).
  EXPECT_EQ(test_support::GlyphArt(drawn.record),
            "..#..\n"
            ".#.s.\n"
            ".##..\n"
            "#.s#.\n"
            "####s\n"
            "#ssss\n"
            ".###.\n"
            "..sss\n"
            ".....\n"
            ".....\n");
  // The font's own H is the same as the demo's.
  const auto h = source->Glyph(U'H');
  EXPECT_EQ(DrawInStyle(*h, *style).record.pixels, demo::FontGlyphs()['H'].pixels);
}

TEST(FontStyle, OutlineFontsAreDrawnAtTheFontsCapitalHeight) {
  std::string error;
  auto source = GlyphSource::Open(kDejaVu, &error);
  ASSERT_TRUE(source) << error;
  ASSERT_TRUE(source->SizeForCapHeight(7, &error)) << error;
  const auto h = source->Glyph(U'H');
  ASSERT_TRUE(h);
  EXPECT_EQ(h->height, 7);
  EXPECT_EQ(h->top, 7);
  const auto style = LearnStyle(demo::FontGlyphs(), &error);
  // é and ß reach a row over the cell at this size, and É three: they come
  // at the largest size at which they fit.
  for (char32_t c : {U'\u00E9', U'\u00FC', U'\u00E7', U'\u00DF'}) {
    const auto glyph = source->GlyphWithin(c, RowsAbove(*style), RowsBelow(*style));
    ASSERT_TRUE(glyph) << static_cast<uint32_t>(c);
    const StyledGlyph drawn = DrawInStyle(*glyph, *style);
    EXPECT_EQ(drawn.record.height, 10);
    EXPECT_EQ(drawn.rows_cut, 0);
    const auto ink = std::count(drawn.record.pixels.begin(), drawn.record.pixels.end(), 254);
    const auto shadow = std::count(drawn.record.pixels.begin(), drawn.record.pixels.end(), 253);
    EXPECT_GT(ink, 4);
    EXPECT_GT(shadow, 0);
    EXPECT_EQ(std::count(drawn.record.pixels.begin(), drawn.record.pixels.end(), 0) + ink + shadow,
              static_cast<long>(drawn.record.pixels.size()));
  }
  EXPECT_FALSE(source->Glyph(U'\U0001F680'));  // no rocket in the font
  // A capital with an accent comes smaller, and with its accent: at some
  // sizes the hinting drops the accent, and those sizes are passed over.
  for (char32_t c : {U'\u00C9', U'\u00DC', U'\u00C0'}) {
    const auto capital = source->GlyphWithin(c, RowsAbove(*style), RowsBelow(*style));
    ASSERT_TRUE(capital) << static_cast<uint32_t>(c);
    EXPECT_EQ(DrawInStyle(*capital, *style).rows_cut, 0) << static_cast<uint32_t>(c);
    EXPECT_LE(capital->top, 7) << static_cast<uint32_t>(c);
    EXPECT_EQ(InkBands(*capital), 2)
        << static_cast<uint32_t>(c) << "\n"
        << test_support::GlyphArt(DrawInStyle(*capital, *style).record);
  }
  EXPECT_EQ(source->Glyph(U'H')->height, 7);  // the chosen size stays
}

TEST(FontStyle, FilesFreeTypeCannotReadAreRefused) {
  test_support::TempFolder folder;
  folder.Write("broken.ttf", std::string("not a font"));
  std::string error;
  EXPECT_FALSE(GlyphSource::Open(folder / "broken.ttf", &error));
  EXPECT_NE(error.find("not a font FreeType reads"), std::string::npos) << error;
  EXPECT_FALSE(GlyphSource::Open(folder.path(), &error));
  EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
}

TEST(FontStyle, GlyphsArePutInAtTheirCodes) {
  const std::vector<ImageRecord> font = {ImageRecord{1, 1, {5}}};
  const auto grown = WithGlyphs(font, {{3, ImageRecord{2, 1, {7, 7}}}});
  ASSERT_EQ(grown.size(), 4u);
  EXPECT_EQ(grown[0].pixels, std::vector<uint8_t>{5});
  EXPECT_EQ(grown[1].pixels, std::vector<uint8_t>{0});
  EXPECT_EQ(grown[3].pixels, (std::vector<uint8_t>{7, 7}));
  EXPECT_TRUE(HasGlyph(grown, 3));
  EXPECT_FALSE(HasGlyph(grown, 1));
  EXPECT_FALSE(HasGlyph(grown, 200));
}

}  // namespace
}  // namespace introkit
