/*
 * Checks how images are clipped and drawn and how whole sets are loaded from the bank. The
 * BlitImage tests need no graphics system: they put one image into bare memory and draw it into a
 * guarded buffer. The ImageSet and loader tests install a member of appended records, load it and
 * inspect the entries. An image is a 16-bit width, a 16-bit height and rows of pixels, and its
 * reference carries the block size that limits what may be read.
 */
#include "gfx/image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "gfx/image_set.h"
#include "gfx_fixture.h"

namespace {

using gfx_test::GfxFixture;
using test_support::Append;
using test_support::ImageRecord;
using test_support::SolidImage;

constexpr uint8_t kBackground = 0xEE;
constexpr uint32_t kImageAt = 0x20000;
// Two rows of 320 bytes, so a blit that runs one or two rows too far hits the guard instead of
// leaving the buffer.
constexpr size_t kGuard = 640;

// Values run from 1 to 250. The + 1 matters because a 0 pixel is transparent and would leave the
// background where the test expects a copy.
uint8_t Source(int x, int y) { return static_cast<uint8_t>((x * 7 + y * 13) % 250 + 1); }

// Puts an image of w x h pixels made by `pixel` into memory; its block ends
// right after its pixels.
template <typename Pixel>
gfx::ImageRef PutImage(platform::ConventionalMemory& memory, uint16_t w, uint16_t h, Pixel pixel) {
  memory.Write16(kImageAt, w);
  memory.Write16(kImageAt + 2, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) memory.Write8(kImageAt + 4 + y * w + x, pixel(x, y));
  // The capacity includes the 4-byte header: 320 x 200 gives 64004.
  return {kImageAt, 4u + uint32_t{w} * h};
}

struct Surface {
  // 320 x 200 bytes between two guard areas.
  std::vector<uint8_t> bytes = std::vector<uint8_t>(kGuard + 64000 + kGuard, kBackground);
  // Callers see just the middle 64000 bytes; the guards lie directly before and after them.
  std::span<uint8_t> target() { return std::span<uint8_t>(bytes).subspan(kGuard, 64000); }
  uint8_t at(int x, int y) { return bytes[kGuard + y * 320 + x]; }
  bool guards_untouched() const {
    return std::count(bytes.begin(), bytes.begin() + kGuard, kBackground) == kGuard &&
           std::count(bytes.end() - kGuard, bytes.end(), kBackground) == kGuard;
  }
};

TEST(BlitImage, ClipsToTheTargetOnEveryEdge) {
  struct Case {
    const char* what;
    uint16_t w, h;
    int16_t x, y;
    int first_x, first_y, last_x, last_y;  // the target rectangle drawn; first > last: nothing
  };
  // For two edges, 10 columns from -5 leave source columns 5 to 9 on target columns 0 to 4, and 20
  // rows from 190 leave rows 0 to 9. For 400 columns from -40, source columns 40 to 359 fill the
  // row. In the far out case 32767 + 4 does not fit in 16 signed bits, so a sum wrapped to that
  // size would give a wrong edge. Bounds are inclusive, and 1, 0, 0, 0 is an empty rectangle.
  const std::vector<Case> cases = {
      {"exactly the target", 320, 200, 0, 0, 0, 0, 319, 199},
      {"last column on 319", 20, 3, 300, 10, 300, 10, 319, 12},
      {"last column would be 320", 21, 3, 300, 10, 300, 10, 319, 12},
      {"x -3, width 4: the last column at 0", 4, 2, -3, 5, 0, 5, 0, 6},
      {"x -4, width 4: nothing", 4, 2, -4, 5, 1, 0, 0, 0},
      {"y -3, height 4: the last row at 0", 2, 4, 5, -3, 5, 0, 6, 0},
      {"y -4, height 4: nothing", 2, 4, 5, -4, 1, 0, 0, 0},
      {"x 318, width 10: two columns", 10, 2, 318, 0, 318, 0, 319, 1},
      {"two edges at once", 10, 20, -5, 190, 0, 190, 4, 199},
      {"wider than the target on both sides", 400, 2, -40, 0, 0, 0, 319, 1},
      {"at x 320", 4, 4, 320, 0, 1, 0, 0, 0},
      {"at y 200", 4, 4, 0, 200, 1, 0, 0, 0},
      {"far out", 4, 4, -32768, 32767, 1, 0, 0, 0},
      {"width 0", 0, 4, 10, 10, 1, 0, 0, 0},
      {"height 0", 4, 0, 10, 10, 1, 0, 0, 0},
  };
  auto memory = std::make_unique<platform::ConventionalMemory>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const gfx::ImageRef image = PutImage(*memory, c.w, c.h, Source);
    Surface s;
    gfx::BlitImage(*memory, image, s.target(), c.x, c.y, 320, 200);
    EXPECT_TRUE(s.guards_untouched());
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        const bool inside = x >= c.first_x && x <= c.last_x && y >= c.first_y && y <= c.last_y;
        // The source pixel is found from the unclipped origin. With x -5, target column 0 must
        // show source column 5; a blit that clipped without skipping source pixels would show
        // column 0.
        ASSERT_EQ(s.at(x, y), inside ? Source(x - c.x, y - c.y) : kBackground) << x << "," << y;
      }
    }
  }
}

TEST(BlitImage, ZeroPixelsAreTransparent) {
  auto memory = std::make_unique<platform::ConventionalMemory>();
  // Squares with an odd x + y are 0 and must keep the background; the others are 9.
  auto checker = [](int x, int y) { return static_cast<uint8_t>((x + y) % 2 ? 0 : 9); };
  const gfx::ImageRef image = PutImage(*memory, 320, 200, checker);
  Surface s;
  gfx::BlitImage(*memory, image, s.target(), 0, 0, 320, 200);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) ASSERT_EQ(s.at(x, y), (x + y) % 2 ? kBackground : 9);
}

TEST(BlitImage, ARecordLongerThanItsBlockIsDrawnOnlyAsFarAsTheBlock) {
  auto memory = std::make_unique<platform::ConventionalMemory>();
  gfx::ImageRef image = PutImage(*memory, 10, 5, Source);
  // That makes 31 bytes. Row 2 has 7 of its 10 pixels inside the block, and a partial row is left
  // out completely, so even its first pixel stays background.
  image.capacity = 4 + 10 * 2 + 7;  // two whole rows and part of a third
  Surface s;
  gfx::BlitImage(*memory, image, s.target(), 0, 0, 320, 200);
  EXPECT_EQ(s.at(9, 1), Source(9, 1));
  EXPECT_EQ(s.at(0, 2), kBackground);
  // Less than the 4-byte header, so not even the size can be read from the block and nothing may
  // be drawn.
  image.capacity = 3;
  Surface t;
  gfx::BlitImage(*memory, image, t.target(), 0, 0, 320, 200);
  EXPECT_EQ(std::count(t.bytes.begin(), t.bytes.end(), kBackground), t.bytes.size());
}

TEST(ImageSet, FillsEntriesInMemberOrderAndLeavesTheRestEmpty) {
  GfxFixture f;
  std::vector<uint8_t> member;
  Append(member, SolidImage(2, 3, 5));
  // Values 1, 0, 2 are all different, so the byte at offset 4 + 2 = 6 identifies the third pixel,
  // and the 0 leaves a gap when drawn.
  Append(member, ImageRecord(3, 1, {1, 0, 2}));
  Append(member, SolidImage(1, 1, 7));
  f.Install({{"FACES.ICO", member}});
  auto& images = f.graphics().images;
  images.LoadImageSet("faces.ico");
  const auto& memory = f.machine->memory();
  const std::vector<std::pair<uint16_t, uint16_t>> sizes = {{2, 3}, {3, 1}, {1, 1}};
  for (size_t k = 0; k < 3; ++k) {
    ASSERT_FALSE(images.entry(k).empty()) << k;
    EXPECT_EQ(memory.Read16(images.entry(k).linear), sizes[k].first);
    EXPECT_EQ(memory.Read16(images.entry(k).linear + 2), sizes[k].second);
  }
  EXPECT_EQ(memory.Read8(images.entry(1).linear + 6), 2);
  // The last valid entry is 100, which makes 101 in total; those not filled by the member must be
  // empty.
  for (size_t k = 3; k <= 100; ++k) EXPECT_TRUE(images.entry(k).empty()) << k;

  f.FillPage(0, 0);
  images.BlitImage(images.entry(1), f.graphics().display.Screen(), 10, 20);
  EXPECT_EQ(f.Pixel(0, 10, 20), 1);
  EXPECT_EQ(f.Pixel(0, 11, 20), 0);
  EXPECT_EQ(f.Pixel(0, 12, 20), 2);
}

TEST(ImageSet, MoreThan101ImagesStopAtEntry100) {
  GfxFixture f;
  std::vector<uint8_t> member;
  // The pixel value equals the record number, so the byte after each header tells which record an
  // entry received.
  for (int k = 0; k < 120; ++k) Append(member, SolidImage(1, 1, static_cast<uint8_t>(k)));
  f.Install({{"MANY.ICO", member}});
  auto& images = f.graphics().images;
  images.LoadImageSet("many.ico");
  for (size_t k = 0; k <= 100; ++k) {
    ASSERT_FALSE(images.entry(k).empty()) << k;
    EXPECT_EQ(f.machine->memory().Read8(images.entry(k).linear + 4), k);
  }
  // Asking for the entry just past the end must be harmless and give an empty reference.
  EXPECT_TRUE(images.entry(101).empty());
  EXPECT_FALSE(f.folder.Exists("INTRO.$$$"));  // the member was closed
}

TEST(Loaders, NotEnoughMemoryEndsInTextModeWithTheLoadersLine) {
  struct Case {
    const char* member;
    // A plain function pointer is enough because the lambdas below capture nothing.
    void (*load)(gfx::Graphics&);
    const char* line;
  };
  const Case cases[] = {
      {"FACES.ICO", [](gfx::Graphics& g) { g.images.LoadImageSet("faces.ico"); },
       "error allocating memory:faces.ico\r\n"},
      {"TOVAK1.JFT", [](gfx::Graphics& g) { g.font.LoadFont("tovak1.jft"); },
       "error allocating memory for frames\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.member);
    // 40 KiB: room for the bank's work area while the member is expanded,
    // not for a 51204-byte image or glyph after a small one.
    GfxFixture f({}, 40);
    std::vector<uint8_t> member;
    Append(member, SolidImage(2, 2, 1));
    // This record needs 256 * 200 + 4 = 51204 bytes, more than the whole 40960-byte heap, while
    // the 2 x 2 record before it needs 8.
    Append(member, SolidImage(256, 200, 1));
    f.Install({{c.member, member}});
    EXPECT_EQ(f.ExitCodeOf([&] { c.load(f.graphics()); }), 255);
    // The fixture starts in graphics mode, so the loader must have gone back to text mode before
    // ending with its message.
    EXPECT_EQ(f.machine->video_bios().GetMode(), platform::VideoBios::kTextMode);
    EXPECT_EQ(f.console, c.line);
  }
}
TEST(ImageSet, EmptyAndWrappingSizesStayInsideTheirBlocks) {
  GfxFixture f;
  std::vector<uint8_t> member;
  Append(member, ImageRecord(0, 5, {}));
  Append(member, ImageRecord(5, 0, {}));
  Append(member, ImageRecord(256, 256, {}));                            // 65540 bytes wrap to 4
  Append(member, ImageRecord(300, 219, std::vector<uint8_t>(164, 3)));  // 65704 wrap to 168
  Append(member, SolidImage(2, 2, 8));
  // 65535 x 65535 + 4 wraps to 5: the record's block holds its header and
  // one pixel; the bytes after it are read as further records.
  Append(member, ImageRecord(65535, 65535, std::vector<uint8_t>(40, 6)));
  f.Install({{"ODD.ICO", member}});
  auto& images = f.graphics().images;
  images.LoadImageSet("odd.ico");
  const auto& memory = f.machine->memory();
  // The 2 x 2 record can only be found intact if the loader stepped over the four before it by
  // their wrapped sizes. Any other step would read its header from the wrong place.
  EXPECT_EQ(memory.Read16(images.entry(4).linear), 2);
  EXPECT_EQ(memory.Read8(images.entry(4).linear + 4), 8);
  EXPECT_EQ(images.entry(5).capacity, 5u);

  // The records before the 2 x 2 one hold no whole row in their blocks.
  f.FillPage(0, 0);
  // Two of these have a zero side, one has a block of 4 bytes, and one has 164 pixels for rows of
  // 300.
  for (size_t k = 0; k < 4; ++k)
    images.BlitImage(images.entry(k), f.graphics().display.Screen(), 10, 10);
  EXPECT_EQ(std::count(f.Page(0).begin(), f.Page(0).end(), 0), 65536);

  // This includes entries made from the leftover bytes of the last record, where a header of sixes
  // reads as 0x0606 = 1542 in both directions.
  for (size_t k = 0; k <= 100; ++k) {
    for (auto [x, y] :
         std::vector<std::pair<int16_t, int16_t>>{{0, 0}, {-100, -100}, {319, 199}, {150, 100}}) {
      images.BlitImage(images.entry(k), f.graphics().display.Screen(), x, y);
    }
  }
  EXPECT_EQ(std::count(f.Page(0).begin() + 64000, f.Page(0).end(), 0), 65536 - 64000);
}

}  // namespace
