/*
 * Loads fonts built in memory and checks both the glyph table and the pixels that DrawText leaves.
 * A test installs a bank member made of image records, calls LoadFont and then draws or queries
 * sizes; LoadFont has to come first because drawing finds its glyphs through GlyphTable. Tests
 * that look at pixels fill the page with 0 beforehand, so each lit column there comes from a
 * glyph. Members are installed in upper case and loaded in lower case, so the lookup must ignore
 * case.
 */
#include "gfx/font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "gfx_fixture.h"
#include "support/port_spy.h"

namespace {

using gfx_test::GfxFixture;
using platform::Vga;
using test_support::Append;
using test_support::ImageRecord;
using test_support::SolidImage;

// Glyphs 0 to 'B': 'A' is 7 x 5 of colour 1 with its last column 2, 'B' is
// 3 x 5 of colour 2; all others 1 x 1 of colour 3.
std::vector<uint8_t> SmallFont() {
  std::vector<uint8_t> font;
  // The position of a record is its character code, so 65 fillers are needed to bring 'A' to 65
  // and 'B' to 66. Codes from 67 up have no glyph.
  for (int c = 0; c < 'A'; ++c) Append(font, SolidImage(1, 1, 3));
  std::vector<uint8_t> a(35, 1);
  // Index y * 7 + 6 is the last pixel of each 7-wide row. The different colour shows whether rows
  // are read with the right width.
  for (int y = 0; y < 5; ++y) a[y * 7 + 6] = 2;
  Append(font, ImageRecord(7, 5, a));
  Append(font, SolidImage(3, 5, 2));
  return font;
}

// The columns of row y on a page that hold a non-zero pixel.
std::vector<int> LitColumns(GfxFixture& f, uint32_t page, int y) {
  // Columns are gathered from left to right, so the result can be compared directly with Range.
  std::vector<int> columns;
  for (int x = 0; x < 320; ++x)
    if (f.Pixel(page, x, y) != 0) columns.push_back(x);
  return columns;
}

// Both ends are included: Range(10, 12) is 10, 11, 12. A first above last gives an empty list.
std::vector<int> Range(int first, int last) {
  std::vector<int> r;
  for (int x = first; x <= last; ++x) r.push_back(x);
  return r;
}

TEST(DrawText, GlyphsAdvanceByTheirWidthPlusOneOnBothPages) {
  for (uint8_t card : {0, 1}) {
    SCOPED_TRACE(testing::Message() << "card " << int{card});
    GfxFixture f({.video_card = card});
    f.Install({{"F.JFT", SmallFont()}});
    f.graphics().font.LoadFont("f.jft");
    f.FillPage(0, 0);
    f.FillPage(1, 0);
    f.graphics().font.DrawText(10, 20, "AB");
    for (uint32_t page : {0u, 1u}) {
      SCOPED_TRACE(testing::Message() << "page " << page);
      // 'A' starts at 10 and is 7 wide, so it covers 10 to 16. The next glyph starts at 10 + 7 + 1
      // = 18 and covers 18 to 20, leaving column 17 dark.
      std::vector<int> expected = Range(10, 16);
      const auto b = Range(18, 20);
      expected.insert(expected.end(), b.begin(), b.end());
      // Both glyphs are 5 high, so rows 20 to 24 are lit and row 25 is the first empty one.
      EXPECT_EQ(LitColumns(f, page, 20), expected);
      EXPECT_EQ(LitColumns(f, page, 24), expected);
      EXPECT_TRUE(LitColumns(f, page, 25).empty());
      EXPECT_EQ(f.Pixel(page, 16, 22), 2);
    }
    EXPECT_EQ(f.vga().write_page(), 1u);  // page 1 stays selected
  }
}

TEST(DrawText, SinglePageCardDrawsOnceWithoutSelectingPages) {
  GfxFixture f({.video_card = 2});
  f.Install({{"F.JFT", SmallFont()}});
  f.graphics().font.LoadFont("f.jft");
  f.FillPage(0, 0);
  f.FillPage(1, 0);
  // The spy is made after LoadFont and the fills, so it records just what DrawText sends.
  test_support::VgaPortSpy spy(*f.machine,
                               {Vga::kSegmentSelect, Vga::kSequencerIndex, Vga::kSequencerData});
  f.graphics().font.DrawText(10, 20, "AB");
  // Seven columns of 'A' and three of 'B'.
  EXPECT_EQ(LitColumns(f, 0, 20).size(), 10u);
  EXPECT_EQ(std::count(f.Page(1).begin(), f.Page(1).end(), 0), 65536);
  EXPECT_TRUE(spy.writes.empty());
}

TEST(DrawText, EmptyTextStillSelectsPageZeroThenPageOne) {
  GfxFixture f({.video_card = 0});
  f.Install({{"F.JFT", SmallFont()}});
  f.graphics().font.LoadFont("f.jft");
  test_support::VgaPortSpy spy(*f.machine, {Vga::kSegmentSelect});
  // The page writes belong to the passes over the text, not to its characters, so both are sent
  // even when there is nothing to draw.
  f.graphics().font.DrawText(10, 20, "");
  const std::vector<test_support::PortWrite> expected = {{Vga::kSegmentSelect, 0},
                                                         {Vga::kSegmentSelect, 1}};
  EXPECT_EQ(spy.writes, expected);
}

TEST(DrawText, CharacterWithoutGlyphIsSkippedWithoutAdvance) {
  GfxFixture f({.video_card = 2});
  f.Install({{"F.JFT", SmallFont()}});
  f.graphics().font.LoadFont("f.jft");
  f.FillPage(0, 0);
  // Codes 0xC8 and 0xFF lie past the last record. 'B' must still start at 10; even a one-pixel
  // advance for the skipped code would shift it. The literal is split because "\xC8B" would take
  // the B as another hex digit.
  f.graphics().font.DrawText(10, 20,
                             "\xC8"
                             "B\xFF");
  EXPECT_EQ(LitColumns(f, 0, 20), Range(10, 12));
}

TEST(DrawText, GlyphsPastTheEdgeAreCutAndTheRestStillProcessed) {
  GfxFixture f({.video_card = 2});
  f.Install({{"F.JFT", SmallFont()}});
  f.graphics().font.LoadFont("f.jft");
  f.FillPage(0, 0);
  // The first 'A' would cover 315 to 321 and is cut at 319. 'B' then starts at 323 and the second
  // 'A' at 327, both wholly outside. Of rows 197 to 201 just the first three are on the screen.
  f.graphics().font.DrawText(315, 197, "ABA");
  EXPECT_EQ(LitColumns(f, 0, 197), Range(315, 319));
  EXPECT_EQ(LitColumns(f, 0, 199), Range(315, 319));
  EXPECT_TRUE(LitColumns(f, 0, 196).empty());
  // The page has 1536 bytes below the last visible row, and rows 200 and 201 would land there if
  // the bottom edge were not respected.
  EXPECT_EQ(std::count(f.Page(0).begin() + 64000, f.Page(0).end(), 0), 65536 - 64000);
  // Nothing wrapped to the left edge.
  for (int y = 190; y < 200; ++y) EXPECT_EQ(f.Pixel(0, 0, y), 0) << y;
}

TEST(LoadFont, RecordKFillsCodeKAndTheTableEndsWithTheMember) {
  GfxFixture f;
  f.Install({{"TOVAK1.JFT", test_support::TestFont(128)}});
  auto& font = f.graphics().font;
  font.GlyphTable.fill(0x1234);  // LoadFont clears what was there
  font.LoadFont("tovak1.jft");
  for (size_t c = 0; c < 128; ++c) {
    // An offset of 0 in the table means that the code has no glyph, so loaded entries must differ
    // from it.
    ASSERT_NE(font.GlyphTable[c], 0) << c;
    EXPECT_EQ(font.GlyphWidth(static_cast<uint8_t>(c)), test_support::TestGlyphWidth(c)) << c;
    EXPECT_EQ(font.GlyphHeight(static_cast<uint8_t>(c)), 7) << c;
  }
  for (size_t c = 128; c < 256; ++c) EXPECT_EQ(font.GlyphTable[c], 0) << c;
  EXPECT_EQ(font.GlyphWidth(200), 0);
}

TEST(LoadFont, MoreThan256RecordsStopAtTheTablesEnd) {
  GfxFixture f;
  std::vector<uint8_t> member;
  // Widths repeat from 1 to 7, so a shifted record is noticed. Record 256 is 5 wide while record 0
  // is 1 wide, so an index that wrapped to 0 would be noticed too.
  for (int c = 0; c < 300; ++c) Append(member, SolidImage(static_cast<uint16_t>(c % 7 + 1), 2, 1));
  f.Install({{"BIG.JFT", member}});
  auto& font = f.graphics().font;
  font.LoadFont("big.jft");
  for (size_t c = 0; c < 256; ++c)
    EXPECT_EQ(font.GlyphWidth(static_cast<uint8_t>(c)), c % 7 + 1) << c;
}

TEST(LoadFont, GlyphsWithEmptyOrWrappingSizesDrawInsideTheScreen) {
  GfxFixture f({.video_card = 0});
  std::vector<uint8_t> member;
  Append(member, ImageRecord(0, 9, {}));
  Append(member, ImageRecord(9, 0, {}));
  // In 16 bits 256 * 256 + 4 wraps to 4, a block with no pixels. 65535 * 65535 + 4 wraps to 5,
  // which is why the next record brings one pixel.
  Append(member, ImageRecord(256, 256, {}));
  Append(member, ImageRecord(65535, 65535, {5}));
  Append(member, SolidImage(3, 3, 4));
  f.Install({{"ODD.JFT", member}});
  f.graphics().font.LoadFont("odd.jft");
  f.FillPage(0, 0);
  f.FillPage(1, 0);
  std::string text;
  for (int c = 0; c < 256; ++c) text.push_back(static_cast<char>(c));
  // The starting points are on the screen, across the left and bottom edges, at the lower right
  // corner, and far outside near the 16-bit limit.
  for (auto [x, y] :
       std::vector<std::pair<int16_t, int16_t>>{{0, 0}, {-50, 190}, {318, 198}, {32000, 32000}}) {
    f.graphics().font.DrawText(x, y, text);
  }
  for (uint32_t page : {0u, 1u}) {
    // No picture is expected here; the check is that nothing was written beyond the 64000 visible
    // bytes.
    EXPECT_EQ(std::count(f.Page(page).begin() + 64000, f.Page(page).end(), 0), 65536 - 64000);
  }
}

}  // namespace
