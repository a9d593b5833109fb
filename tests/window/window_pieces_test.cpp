// The window front's pieces that need no window: where the picture goes in
// the window and how the audio queue is kept short.
#include <gtest/gtest.h>

#include "host/sdl/audio_queue.h"
#include "host/sdl/letterbox.h"

namespace {

using host::Rect;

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

}  // namespace
