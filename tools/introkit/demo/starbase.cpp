// "starbase.pcx": the opening picture. A ring station hangs in a starfield
// above the lit limb of the Earth; everything of interest lies above row
// 145, where the opening's narration clears the dialogue panel.
#include <algorithm>
#include <cstdlib>

#include "demo.h"
#include "intro/dialogue_tables.h"

namespace introkit::demo {

namespace {

// Palette layout.
constexpr int kStars = 1, kStarCount = 15;
constexpr int kOcean = 16, kOceanCount = 48;
constexpr int kLand = 64, kLandCount = 32;
constexpr int kCloud = 96, kCloudCount = 32;
constexpr int kHaze = 128, kHazeCount = 16;
constexpr int kMetal = 144, kMetalCount = 48;
constexpr int kPanel = 192, kPanelCount = 8;
constexpr int kWindow = 200, kWindowCount = 16;
constexpr int kRed = 216, kRedCount = 8;
constexpr int kGreen = 224, kGreenCount = 8;
constexpr int kNebula = 232, kNebulaCount = 21;

void SetPalette(Canvas& c) {
  c.Ramp(kStars, kStarCount, {40, 44, 60}, {255, 255, 255});
  c.Ramp(kOcean, 24, {0, 3, 12}, {20, 70, 150});
  c.Ramp(kOcean + 24, kOceanCount - 24, {24, 76, 156}, {170, 225, 255});
  c.Ramp(kLand, 16, {4, 6, 2}, {60, 80, 40});
  c.Ramp(kLand + 16, kLandCount - 16, {66, 84, 44}, {190, 175, 120});
  c.Ramp(kCloud, kCloudCount, {12, 14, 24}, {252, 252, 255});
  c.Ramp(kHaze, kHazeCount, {0, 2, 10}, {150, 205, 255});
  c.Ramp(kMetal, kMetalCount, {10, 11, 16}, {236, 238, 246});
  c.Ramp(kPanel, kPanelCount, {10, 18, 60}, {80, 120, 210});
  c.Ramp(kWindow, kWindowCount, {50, 34, 10}, {255, 236, 160});
  c.Ramp(kRed, kRedCount, {60, 0, 0}, {255, 90, 70});
  c.Ramp(kGreen, kGreenCount, {0, 50, 10}, {110, 255, 120});
  c.Ramp(kNebula, kNebulaCount, {0, 0, 0}, {70, 30, 90});
  c.SetColour(253, {120, 120, 120});
  c.SetColour(254, {200, 200, 200});
  c.SetColour(255, {255, 255, 255});
}

struct Earth {
  int cx = 110, cy = 470, r = 380;
};

// The sun stands above and a little behind the planet (x1024), so that the
// limb is lit and the face toward the viewer falls off into night.
constexpr int kLightX = -330, kLightY = -900, kLightZ = -260;

void DrawNebula(Canvas& c) {
  for (int y = 0; y < 145; ++y) {
    for (int x = 0; x < 320; ++x) {
      const int n = FractalNoise(x, y * 2, 64, 4, 7) - 118 - (x + y) / 6;
      if (n > 0) c.Set(x, y, Canvas::Dithered(kNebula, kNebulaCount, n * 6, x, y));
    }
  }
}

void DrawStars(Canvas& c, const Earth& e) {
  Random random(2030);
  for (int i = 0; i < 330; ++i) {
    const int x = int(random.Below(320)), y = int(random.Below(145));
    const int64_t dx = x - e.cx, dy = y - e.cy;
    if (dx * dx + dy * dy < int64_t(e.r + 14) * (e.r + 14)) continue;
    const uint32_t roll = random.Below(100);
    const int level = roll < 70 ? int(random.Below(6)) : roll < 95 ? 6 + int(random.Below(6)) : 14;
    c.Set(x, y, uint8_t(kStars + level));
    if (roll >= 97) {  // a bright star with a small cross
      for (int d = 1; d <= 2; ++d) {
        const uint8_t glow = uint8_t(kStars + 10 - 4 * d);
        c.Set(x - d, y, glow), c.Set(x + d, y, glow), c.Set(x, y - d, glow), c.Set(x, y + d, glow);
      }
    }
  }
}

// The colour of the planet's surface at a point, lit by `light` (0..1024).
uint8_t Surface(int x, int y, int dz, int light) {
  const int land = FractalNoise(x * 2, dz * 3, 64, 5, 11);
  const int cloud = FractalNoise(x + dz, dz * 5, 48, 5, 23);
  if (light <= 0) {  // night side: a few city lights on land
    if (land > 150 && ValueNoise(x * 5, dz * 9, 3, 31) > 236) return uint8_t(kWindow + 6);
    return uint8_t(kOcean);
  }
  if (cloud > 156) return Canvas::Dithered(kCloud, kCloudCount, light * (cloud - 100) / 200, x, y);
  if (land > 150) return Canvas::Dithered(kLand, kLandCount, light * kLandCount / 70, x, y);
  return Canvas::Dithered(kOcean, kOceanCount, light * kOceanCount / 66, x, y);
}

void DrawEarth(Canvas& c, const Earth& e) {
  const int64_t r2 = int64_t(e.r) * e.r;
  // Down to the dialogue panel: the rows below it stay dark.
  for (int y = 60; y < int(intro::kPanelTopRow); ++y) {
    for (int x = 0; x < 320; ++x) {
      const int dx = x - e.cx, dy = y - e.cy;
      const int64_t d2 = int64_t(dx) * dx + int64_t(dy) * dy;
      if (d2 <= r2) {
        const int dz = int(IntSqrt(uint64_t(r2 - d2)));
        const int light =
            int((int64_t(dx) * kLightX + int64_t(dy) * kLightY + int64_t(dz) * kLightZ) / e.r);
        c.Set(x, y, Surface(x, y, dz, light));
        continue;
      }
      // The atmosphere's glow just outside the limb, brightest where it is lit.
      const int distance = int(IntSqrt(uint64_t(d2))) - e.r;
      if (distance >= 14) continue;
      const int light = (dx * kLightX + dy * kLightY) / e.r;
      if (light <= 0) continue;
      const int fall = (14 - distance) * (14 - distance);
      const int level = light * fall * (kHazeCount - 1) * 16 / (1024 * 196);
      c.Set(x, y, Canvas::Dithered(kHaze, kHazeCount, level, x, y));
    }
  }
}

// Station geometry.
constexpr int kCx = 228, kCy = 60;
constexpr int kRingOuterX = 72, kRingOuterY = 22, kRingInnerX = 57, kRingInnerY = 14;

bool InEllipse(int dx, int dy, int rx, int ry) {
  return int64_t(dx) * dx * ry * ry + int64_t(dy) * dy * rx * rx <= int64_t(rx) * rx * ry * ry;
}

// The ring, either its far half (behind the hub) or its near half.
void DrawRing(Canvas& c, bool near_half) {
  for (int dy = -kRingOuterY; dy <= kRingOuterY; ++dy) {
    if ((dy >= 0) != near_half) continue;
    for (int dx = -kRingOuterX; dx <= kRingOuterX; ++dx) {
      if (!InEllipse(dx, dy, kRingOuterX, kRingOuterY) ||
          InEllipse(dx, dy, kRingInnerX, kRingInnerY))
        continue;
      // Lit from the left; the near side faces the viewer and is brighter.
      int level = 300 - dx * 2 + (near_half ? 180 : -40) + dy * 3;
      const bool seam = ((dx + kRingOuterX) * 20 / kRingOuterX) % 3 == 0 &&
                        ((dx + kRingOuterX) * 20) % kRingOuterX < kRingOuterX / 4;
      if (seam) level -= 160;
      c.Set(kCx + dx, kCy + dy, Canvas::Dithered(kMetal, kMetalCount, level, kCx + dx, kCy + dy));
    }
  }
}

void DrawRingWindows(Canvas& c) {
  Random random(77);
  const int mid_x = (kRingOuterX + kRingInnerX) / 2, mid_y = (kRingOuterY + kRingInnerY) / 2 + 1;
  for (int dx = -mid_x + 3; dx <= mid_x - 3; dx += 5) {
    const int dy = int(IntSqrt(
        uint64_t(int64_t(mid_y) * mid_y - int64_t(dx) * dx * mid_y * mid_y / (mid_x * mid_x))));
    if (random.Below(5) == 0) continue;  // a dark cabin
    const uint8_t lit = uint8_t(kWindow + 9 + random.Below(7));
    c.Set(kCx + dx, kCy + dy, lit);
    c.Set(kCx + dx + 1, kCy + dy, uint8_t(lit - 4));
  }
}

void DrawSpokes(Canvas& c) {
  const int ends[][2] = {{-kRingInnerX - 2, 0}, {kRingInnerX + 2, 0}, {-30, 13}, {30, 13}};
  for (const auto& end : ends) {
    c.Line(kCx, kCy, kCx + end[0], kCy + end[1], uint8_t(kMetal + 20));
    c.Line(kCx, kCy + 1, kCx + end[0], kCy + end[1] + 1, uint8_t(kMetal + 10));
  }
}

void DrawHub(Canvas& c) {
  constexpr int kHalf = 9, kTop = 18, kBottom = 100;
  for (int y = kTop; y <= kBottom; ++y) {
    for (int dx = -kHalf; dx <= kHalf; ++dx) {
      // A cylinder lit from the left: brightest a third of the way across.
      const int across = dx + kHalf / 3;
      const int level = 620 - across * across * 7 - (y - kTop) * 2;
      c.Set(kCx + dx, y, Canvas::Dithered(kMetal, kMetalCount, level, kCx + dx, y));
    }
    if ((y - kTop) % 7 == 3 && y < kBottom - 4) {
      for (int dx = -kHalf + 3; dx <= kHalf - 2; dx += 3)
        c.Set(kCx + dx, y, uint8_t(kWindow + 8 + (dx + y) % 8));
    }
  }
  // The docking module below the hub, with its green guide lights.
  c.FillRect(kCx - 5, kBottom + 1, 11, 8, uint8_t(kMetal + 18));
  c.FillRect(kCx - 5, kBottom + 1, 3, 8, uint8_t(kMetal + 30));
  c.Set(kCx - 6, kBottom + 8, uint8_t(kGreen + 7));
  c.Set(kCx + 6, kBottom + 8, uint8_t(kGreen + 7));
  // The mast and its red beacon.
  c.Line(kCx, 3, kCx, kTop - 1, uint8_t(kMetal + 26));
  c.Line(kCx - 4, 9, kCx + 4, 9, uint8_t(kMetal + 16));
  c.FillRect(kCx - 1, 1, 2, 2, uint8_t(kRed + 7));
  c.Set(kCx - 2, 1, uint8_t(kRed + 3)), c.Set(kCx + 1, 0, uint8_t(kRed + 3));
}

void DrawPanels(Canvas& c) {
  constexpr int kY = 24, kH = 9;
  const int wings[][2] = {{kCx - 82, kCx - 14}, {kCx + 14, kCx + 84}};
  for (const auto& wing : wings) {
    c.Line(wing[0], kY + kH / 2, wing[1], kY + kH / 2, uint8_t(kMetal + 14));
    for (int x = wing[0]; x <= wing[1]; ++x) {
      if (x > kCx - 20 && x < kCx + 20) continue;  // the boom near the hub
      for (int y = kY; y < kY + kH; ++y) {
        const bool grid = (x - wing[0]) % 6 == 0 || y == kY || y == kY + kH - 1 || y == kY + 4;
        const int sheen = 80 + ((x - wing[0]) * 3 + (y - kY) * 9) % 60;
        c.Set(x, y,
              grid ? uint8_t(kMetal + 8) : Canvas::Dithered(kPanel, kPanelCount, sheen, x, y));
      }
    }
  }
}

}  // namespace

png::IndexedImage StarbasePicture() {
  Canvas c(320, 200);
  SetPalette(c);
  const Earth earth;
  DrawNebula(c);
  DrawStars(c, earth);
  DrawEarth(c, earth);
  DrawRing(c, false);
  DrawSpokes(c);
  DrawPanels(c);
  DrawHub(c);
  DrawRing(c, true);
  DrawRingWindows(c);
  return c.image();
}

}  // namespace introkit::demo
