// Bitmap fonts through FreeType, as `font from-bdf` and the starter's font
// use them.
#include "font/bitmap_font.h"

#include <gtest/gtest.h>

namespace introkit {
namespace {

// Loads the font from memory and renders it. Either step may fail; both then return nothing and
// leave the reason in `error`, with "test.bdf" standing as the file name in loading errors.
std::optional<std::vector<ImageRecord>> Render(const std::string& bdf, bool shadow,
                                               std::string* error) {
  auto source = GlyphSource::FromBytes({bdf.begin(), bdf.end()}, "test.bdf", error);
  if (!source) return std::nullopt;
  return RenderBitmapFont(*source, shadow, error);
}

TEST(BitmapFont, InkOnTheBaselineWithoutShadow) {
  // The glyph's rows are C0 (binary 11) and 40 (binary 01), a 2x2 box whose bottom sits on the
  // baseline. Ascent 3 and descent 1 make four rows: one empty, two with ink, one empty below the
  // baseline.
  const std::string bdf =
      "STARTFONT 2.1\nFONT -x-t-medium-r-normal--4-40-75-75-p-30-iso10646-1\nSIZE 4 75 75\n"
      "FONTBOUNDINGBOX 3 4 0 -1\nSTARTPROPERTIES 4\nFONT_ASCENT 3\nFONT_DESCENT 1\n"
      "CHARSET_REGISTRY \"ISO10646\"\nCHARSET_ENCODING \"1\"\nENDPROPERTIES\nCHARS 1\n"
      "STARTCHAR A\nENCODING 65\nDWIDTH 4 0\nBBX 2 2 0 0\nBITMAP\nC0\n40\nENDCHAR\nENDFONT\n";
  std::string error;
  const auto rendered = Render(bdf, false, &error);
  ASSERT_TRUE(rendered) << error;
  // Records are indexed by character code, so a font whose only glyph is 65 gives 0 to 65, 66 in
  // all.
  ASSERT_EQ(rendered->size(), 66u);
  const ImageRecord& a = (*rendered)[65];
  EXPECT_EQ(a.width, 3);  // the advance less one
  EXPECT_EQ(a.height, 4);
  EXPECT_EQ(a.pixels, (std::vector<uint8_t>{0, 0, 0, 254, 254, 0, 0, 254, 0, 0, 0, 0}));
}

TEST(BitmapFont, FontsThatAreNoBitmapFontsAreRefused) {
  std::string error;
  EXPECT_FALSE(Render("STARTFONT 2.1\nFONTBOUNDINGBOX 5 7 0 -2\nSTARTCHAR x\n", false, &error));
  EXPECT_NE(error.find("test.bdf: not a font FreeType reads"), std::string::npos) << error;
  // An outline font opens without error and is refused only when rendered, so the two steps are
  // checked apart. The test needs this font installed at this path.
  auto dejavu = GlyphSource::Open("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", &error);
  ASSERT_TRUE(dejavu) << error;
  EXPECT_FALSE(RenderBitmapFont(*dejavu, false, &error));
  EXPECT_NE(error.find("an outline font"), std::string::npos) << error;
}

}  // namespace
}  // namespace introkit
