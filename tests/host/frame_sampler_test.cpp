// The core's samples of what the card shows: the graphics and text pictures
// and when they count as changed.
#include "host/core/frame_sampler.h"

#include <gtest/gtest.h>

#include <vector>

#include "media/text_font.h"
#include "platform/machine.h"

namespace {

TEST(GraphicsImage, IsFormedAgainOnlyWhenThePageOrTheDacChanged) {
  platform::Machine machine(platform::MachineSettings{});
  auto& vga = machine.vga();
  host::GraphicsImage image;
  EXPECT_TRUE(image.Update(vga));   // the first sample
  EXPECT_FALSE(image.Update(vga));  // nothing changed
  vga.FrameWindow()[63999] = 7;
  EXPECT_TRUE(image.Update(vga));
  EXPECT_EQ(image.picture().pixels[63999], 7);
  EXPECT_FALSE(image.Update(vga));
  vga.dac()[7] = {63, 32, 1};
  EXPECT_TRUE(image.Update(vga));
  EXPECT_EQ(image.picture().palette[7], (png::Rgb{255, 130, 4}));
  // A write to the page that is not on show changes nothing shown.
  vga.Page(1)[0] = 9;
  EXPECT_FALSE(image.Update(vga));
}

TEST(TextImage, DrawsEachCellsGlyphInItsInkOnItsBackground) {
  platform::Machine machine(platform::MachineSettings{});
  auto& memory = machine.memory();
  const uint32_t text = platform::ConventionalMemory::kTextSegment << 4;
  // Row 2, column 1: a bright white 'A' on blue; bit 7 (blink) is not shown.
  memory.Write8(text + (2 * 80 + 1) * 2, 'A');
  memory.Write8(text + (2 * 80 + 1) * 2 + 1, 0x9F);
  host::TextImage image;
  ASSERT_TRUE(image.Update(machine.video_bios()));
  const media::IndexedPicture picture = image.picture();
  ASSERT_EQ(picture.width, 640);
  ASSERT_EQ(picture.height, 400);
  EXPECT_EQ(picture.palette[15], (png::Rgb{0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(picture.palette[1], (png::Rgb{0x00, 0x00, 0xAA}));
  const media::GlyphRows& a = media::TextGlyph('A');
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 8; ++x) {
      const uint8_t expected = (a[y] & (0x80 >> x)) ? 15 : 1;
      EXPECT_EQ(picture.pixels[(32 + y) * 640 + 8 + x], expected) << x << "," << y;
    }
  }
  // The cells around it: light grey on black blanks as the mode set left them.
  EXPECT_EQ(picture.pixels[32 * 640 + 7], 0);
  EXPECT_FALSE(image.Update(machine.video_bios()));
  memory.Write8(text + 1, 0x70);  // an attribute alone is a change
  EXPECT_TRUE(image.Update(machine.video_bios()));
}

TEST(GraphicsImage, SpreadsSixBitValuesOverEightBits) {
  platform::Machine machine(platform::MachineSettings{});
  auto& vga = machine.vga();
  vga.dac()[0] = {0, 1, 32};
  vga.dac()[1] = {63, 16, 47};
  vga.FrameWindow()[1] = 1;  // the card shows page 0 from start address 0
  host::GraphicsImage image;
  image.Update(vga);
  const std::vector<uint8_t>& rgb = image.rgb();
  ASSERT_EQ(rgb.size(), 320u * 200u * 3u);
  EXPECT_EQ((std::vector<uint8_t>(rgb.begin(), rgb.begin() + 6)),
            (std::vector<uint8_t>{0, 4, 130, 255, 65, 190}));
}

TEST(GraphicsImage, ANewPaletteWithTheSameColoursShownIsTheSameFrame) {
  platform::Machine machine(platform::MachineSettings{});
  auto& vga = machine.vga();
  vga.dac()[1] = {10, 20, 30};
  vga.FrameWindow()[0] = 1;
  host::GraphicsImage image;
  ASSERT_TRUE(image.Update(vga));
  // An entry no pixel uses changes; then the pixel moves to an entry of the
  // same colour.
  vga.dac()[200] = {63, 63, 63};
  EXPECT_FALSE(image.Update(vga));
  vga.dac()[2] = {10, 20, 30};
  vga.FrameWindow()[0] = 2;
  EXPECT_FALSE(image.Update(vga));
  vga.dac()[2] = {10, 20, 31};
  EXPECT_TRUE(image.Update(vga));
}

TEST(FrameSampler, AChangeOfModeIsAChangeButNotANewGraphicsFrame) {
  platform::Machine machine(platform::MachineSettings{});
  host::FrameSampler sampler;
  EXPECT_TRUE(sampler.Sample(machine));  // the text screen at power-on
  EXPECT_EQ(sampler.screen(), host::FrameSampler::Screen::kText);
  EXPECT_FALSE(sampler.Sample(machine));
  machine.video_bios().SetMode(0x13);
  EXPECT_TRUE(sampler.Sample(machine));
  EXPECT_EQ(sampler.screen(), host::FrameSampler::Screen::kGraphics);
  EXPECT_TRUE(sampler.graphics_changed());  // the first graphics sample
  EXPECT_EQ(sampler.picture().width, 320);
  machine.video_bios().SetMode(0x03);
  EXPECT_TRUE(sampler.Sample(machine));
  EXPECT_EQ(sampler.picture().width, 640);
  machine.video_bios().SetMode(0x13);
  EXPECT_TRUE(sampler.Sample(machine));
  EXPECT_FALSE(sampler.graphics_changed()) << "the same black picture as before";
}

}  // namespace
