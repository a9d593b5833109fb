// "bridge.pcx": the station's command deck. Speaker B sits on the left,
// speaker A on the right, under a long window onto space and the Earth;
// the monitor between them takes the placed scan; a console runs across
// the front. The dialogue panel below row 145 is left black.
#include <algorithm>

#include "bridge_palette.h"
#include "demo.h"
#include "faces.h"

namespace introkit::demo {

using namespace bridge;

namespace {

constexpr int kWindowTop = 8, kWindowBottom = 74;

void DrawWall(Canvas& c) {
  for (int y = 0; y < 145; ++y) {
    for (int x = 0; x < 320; ++x) {
      int level = 5 * 16 + y * 5 / 2 - std::abs(x - 160) / 4;
      if (x % 64 == 0 || y == 80 || y == 81) level -= 4 * 16;  // panel seams
      if (x % 64 == 1 || y == 82) level += 3 * 16;
      c.Set(x, y, Canvas::Dithered(kWall, kWallCount, level, x, y));
    }
  }
}

void DrawWindow(Canvas& c) {
  Random random(404);
  for (int y = kWindowTop; y <= kWindowBottom; ++y) {
    for (int x = 6; x <= 313; ++x) c.Set(x, y, 0);
  }
  for (int i = 0; i < 140; ++i) {
    const int x = 6 + int(random.Below(308)), y = kWindowTop + int(random.Below(66));
    c.Set(x, y, uint8_t(kStars + random.Below(kStarCount)));
  }
  // The Earth's limb across the window's lower right.
  const int cx = 250, cy = 300, r = 250;
  for (int y = kWindowTop; y <= kWindowBottom; ++y) {
    for (int x = 6; x <= 313; ++x) {
      const int64_t dx = x - cx, dy = y - cy, d2 = dx * dx + dy * dy;
      if (d2 > int64_t(r) * r) continue;
      const int depth = r - int(IntSqrt(uint64_t(d2)));  // pixels inside the limb
      const int level = std::max(0, 15 * 16 - depth * 9 - (x - cx) / 2 * 0);
      const int cloud = FractalNoise(x * 2, depth * 6, 24, 3, 17) > 160 ? 3 * 16 : 0;
      c.Set(x, y, Canvas::Dithered(kOcean, kOceanCount, level + cloud, x, y));
    }
  }
  // The frame and its mullions.
  for (int x = 4; x <= 315; ++x) {
    for (int t = 0; t < 3; ++t) {
      c.Set(x, kWindowTop - 3 + t, uint8_t(kWall + 16 - t * 3));
      c.Set(x, kWindowBottom + 1 + t, uint8_t(kWall + 8 + t * 3));
    }
  }
  for (int mx : {58, 262})
    c.FillRect(mx, kWindowTop, 4, kWindowBottom - kWindowTop + 1, kWall + 10);
}

// The monitor between the speakers; the scan is placed on its screen.
void DrawMonitor(Canvas& c) {
  const Box screen = ScanPlace();
  c.FillRect(screen.x - 4, screen.y - 4, screen.w + 8, screen.h + 8, kWall + 4);
  c.FillRect(screen.x - 3, screen.y - 3, screen.w + 6, 1, kWall + 14);
  c.FillRect(screen.x - 2, screen.y - 2, screen.w + 4, screen.h + 4, kScreen + 3);
  for (int y = screen.y; y < screen.y + screen.h; ++y) {
    for (int x = screen.x; x < screen.x + screen.w; ++x)
      c.Set(x, y, uint8_t(kScreen + ((y & 1) ? 0 : 1)));
  }
  // A standby mark.
  c.FillRect(screen.x + screen.w / 2 - 6, screen.y + screen.h / 2, 12, 1, kScreen + 9);
}

void DrawConsole(Canvas& c) {
  Random random(1701);
  for (int y = 124; y < 145; ++y) {
    for (int x = 0; x < 320; ++x) {
      const int level = y < 127 ? 18 * 16 : 9 * 16 - (y - 127) * 6;
      c.Set(x, y, Canvas::Dithered(kWall, kWallCount, level, x, y));
    }
  }
  for (int x = 8; x < 312; x += 7) {
    const int y = 131 + int(random.Below(3)) * 4;
    const int lamp = random.Below(3) == 0 ? kLamp + 8 : kLamp;
    c.FillRect(x, y, 3, 2, uint8_t(lamp + 3 + random.Below(5)));
  }
  // Two small screens set into the desk.
  for (int sx : {26, 270}) {
    c.FillRect(sx, 129, 24, 12, kScreen + 1);
    for (int i = 0; i < 4; ++i)
      c.FillRect(sx + 2, 131 + i * 3, 6 + int(random.Below(14)), 1, kScreen + 10);
  }
}

}  // namespace

Box ScanPlace() { return {124, 14, 48, 36}; }

png::IndexedImage BridgePicture() {
  Canvas c(320, 200);
  SetPalette(c);
  DrawWall(c);
  DrawWindow(c);
  DrawMonitor(c);
  DrawFigure(c, SpeakerBFace());
  DrawFigure(c, SpeakerAFace());
  DrawConsole(c);
  return c.image();
}

}  // namespace introkit::demo
