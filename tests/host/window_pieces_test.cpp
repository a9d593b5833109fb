// The window host's pieces that need no window: where the picture goes in
// the window, its settings, the pictures formed from the card, the text
// font and the screenshots.
#include <gtest/gtest.h>

#include <cstdlib>

#include "host/audio_queue.h"
#include "host/letterbox.h"
#include "host/screen_image.h"
#include "host/screenshot.h"
#include "host/text_font.h"
#include "host/window_settings.h"
#include "platform/machine.h"
#include "support/environment.h"
#include "support/temp_folder.h"

namespace {

using host::Rect;

TEST(PictureArea, FillsTheWindowAsLargeAsItsShapeAllowsCentred) {
  struct Case {
    int window_width, window_height, picture_width, picture_height;
    bool four_by_three, integer_scaling;
    Rect area;
  };
  const Case cases[] = {
      // The default window: 3 x 320 across, 4:3.
      {960, 720, 320, 200, true, false, {0, 0, 960, 720}},
      // Text mode is 4:3 too.
      {960, 720, 640, 400, true, false, {0, 0, 960, 720}},
      // Wider than 4:3: bars left and right; taller: above and below.
      {1920, 1080, 320, 200, true, false, {240, 0, 1440, 1080}},
      {800, 1000, 320, 200, true, false, {0, 200, 800, 600}},
      // Square pixels keep 16:10.
      {960, 720, 320, 200, false, false, {0, 60, 960, 600}},
      // Whole pixels: n across and the nearest whole number to 1.2 n down.
      // (3 x 4 would be 960 x 800, too tall for 720).
      {960, 720, 320, 200, true, true, {160, 160, 640, 400}},
      {1920, 1080, 320, 200, true, true, {320, 40, 1280, 1000}},
      {1920, 1080, 320, 200, false, true, {160, 40, 1600, 1000}},
      // Not even one whole pixel fits: scaled as without.
      {300, 200, 320, 200, true, true, {17, 0, 266, 200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.window_width << "x" << c.window_height << " " << c.picture_width << " "
                 << c.four_by_three << c.integer_scaling);
    EXPECT_EQ(host::PictureArea(c.window_width, c.window_height, c.picture_width, c.picture_height,
                                c.four_by_three, c.integer_scaling),
              c.area);
  }
}

// Starts from none of the developer's INTRO_* settings and puts them back
// afterwards.
class WindowSettingsFromEnvironment : public ::testing::Test {
 protected:
  test_support::ScopedHostSettings clean_environment_;
};

TEST_F(WindowSettingsFromEnvironment, DefaultsAndGivenValues) {
  std::string error;
  host::WindowSettings defaults;
  host::ReadWindowSettings(defaults, &error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(defaults.scale, 3u);
  EXPECT_TRUE(defaults.four_by_three);
  EXPECT_FALSE(defaults.integer_scaling);
  EXPECT_FALSE(defaults.fullscreen);
  EXPECT_TRUE(defaults.keep_text_window);
  EXPECT_EQ(defaults.audio_queue_ms, 50u);
  EXPECT_EQ(defaults.joystick, host::Presence::kAuto);

  ::setenv("INTRO_SCALE", "5", 1);
  ::setenv("INTRO_ASPECT", "square", 1);
  ::setenv("INTRO_INTEGER_SCALE", "1", 1);
  ::setenv("INTRO_FULLSCREEN", "1", 1);
  ::setenv("INTRO_KEEP_TEXT", "0", 1);
  ::setenv("INTRO_SCREENSHOTS", "/tmp/shots", 1);
  ::setenv("INTRO_AUDIO_QUEUE_MS", "40", 1);
  ::setenv("INTRO_JOYSTICK", "present", 1);
  ::setenv("INTRO_MOUSE", "none", 1);
  host::WindowSettings s;
  host::ReadWindowSettings(s, &error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(s.scale, 5u);
  EXPECT_FALSE(s.four_by_three);
  EXPECT_TRUE(s.integer_scaling);
  EXPECT_TRUE(s.fullscreen);
  EXPECT_FALSE(s.keep_text_window);
  EXPECT_EQ(s.screenshot_folder, "/tmp/shots");
  EXPECT_EQ(s.audio_queue_ms, 40u);
  EXPECT_EQ(s.joystick, host::Presence::kPresent);
  EXPECT_EQ(s.mouse, host::Presence::kNone);
}

TEST_F(WindowSettingsFromEnvironment, ValuesThatCannotBeUsedAreReported) {
  const std::pair<const char*, const char*> cases[] = {
      {"INTRO_SCALE", "0"},           {"INTRO_SCALE", "11"},           {"INTRO_SCALE", "2x"},
      {"INTRO_ASPECT", "16:9"},       {"INTRO_INTEGER_SCALE", "yes"},  {"INTRO_FULLSCREEN", "2"},
      {"INTRO_AUDIO_QUEUE_MS", "19"}, {"INTRO_AUDIO_QUEUE_MS", "501"},
  };
  for (const auto& [name, value] : cases) {
    SetUp();
    ::setenv(name, value, 1);
    std::string error;
    host::WindowSettings s;
    host::ReadWindowSettings(s, &error);
    EXPECT_NE(error, "") << name << "=" << value;
  }
}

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
  const host::IndexedPicture picture = image.picture();
  ASSERT_EQ(picture.width, 640);
  ASSERT_EQ(picture.height, 400);
  EXPECT_EQ(picture.palette[15], (png::Rgb{0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(picture.palette[1], (png::Rgb{0x00, 0x00, 0xAA}));
  const host::GlyphRows& a = host::TextGlyph('A');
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

TEST(TextFont, PrintableCharactersHaveInkAndTheSpaceHasNone) {
  auto ink = [](uint8_t code) {
    int count = 0;
    for (uint8_t row : host::TextGlyph(code)) count += __builtin_popcount(row);
    return count;
  };
  EXPECT_EQ(ink(' '), 0);
  EXPECT_EQ(ink(0), 0);
  for (int code = 33; code < 127; ++code) EXPECT_GE(ink(static_cast<uint8_t>(code)), 4) << code;
  EXPECT_EQ(ink(219), 8 * 16);  // the full block
  // Capitals stand on row 11; 'g' reaches below it.
  EXPECT_NE(host::TextGlyph('E')[11], 0);
  EXPECT_EQ(host::TextGlyph('E')[12], 0);
  EXPECT_NE(host::TextGlyph('g')[13], 0);
}

TEST(AudioQueue, StartsWithSilenceToItsLengthAndDropsTheSurplusPastOneAndAHalf) {
  // 50 ms at 16393 Hz is 819 bytes; the card delivers blocks of 328.
  struct Case {
    size_t queued, block;
    host::QueuePlan plan;
  };
  const Case cases[] = {
      {0, 328, {491, 0}},     // start: silence so that the block ends at 50 ms
      {0, 1000, {0, 0}},      // a block longer than the queue needs no silence
      {500, 328, {0, 0}},     // the usual: the block just refills the queue
      {900, 328, {0, 0}},     // 1228 bytes, not yet past 1228 (one and a half)
      {901, 328, {0, 328}},   // past it: back to 819, the whole block dropped
      {700, 600, {0, 481}},   // 1300: its first 481 bytes dropped, 819 left
      {2000, 328, {0, 328}},  // far behind: nothing is added
  };
  for (const Case& c : cases) {
    const host::QueuePlan plan = host::PlanBlock(c.queued, c.block, 819);
    EXPECT_EQ(plan.silence, c.plan.silence) << c.queued << " + " << c.block;
    EXPECT_EQ(plan.skip, c.plan.skip) << c.queued << " + " << c.block;
  }
}

TEST(Screenshot, TakesTheFirstFreeNumberAndNeverOverwrites) {
  test_support::TempFolder folder;
  const std::vector<uint8_t> pixels = {0, 1, 1, 0};
  const std::array<png::Rgb, 2> palette = {png::Rgb{0, 0, 0}, png::Rgb{255, 130, 4}};
  const host::IndexedPicture picture{2, 2, pixels, palette};
  std::string error;
  const auto first = host::SaveScreenshot(picture, folder.path(), &error);
  ASSERT_TRUE(first) << error;
  EXPECT_EQ(first->filename(), "intro-0001.png");
  folder.Write("intro-0002.png", std::vector<uint8_t>{'x'});
  const auto next = host::SaveScreenshot(picture, folder.path(), &error);
  ASSERT_TRUE(next) << error;
  EXPECT_EQ(next->filename(), "intro-0003.png");
  EXPECT_EQ(std::filesystem::file_size(folder / "intro-0002.png"), 1u);

  const auto image = png::ReadRgb(*first, &error);
  ASSERT_TRUE(image) << error;
  EXPECT_EQ(image->pixels, (std::vector<uint8_t>{0, 0, 0, 255, 130, 4, 255, 130, 4, 0, 0, 0}));

  EXPECT_FALSE(host::SaveScreenshot(picture, folder / "missing", &error));
  EXPECT_NE(error, "");
}

}  // namespace
