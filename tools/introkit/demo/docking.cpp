// "docking.ani": the supply shuttle rises to the station's docking port
// under its blinking guide lights, slows, and is clamped home. A key frame
// and 24 deltas on one palette.
#include <algorithm>
#include <cstdlib>

#include "demo.h"

namespace introkit::demo {

namespace {

// Each pair is a first colour index and a length. The ranges must stay disjoint, since SetPalette
// fills them one by one and a later ramp would overwrite an earlier one; metal, for instance,
// takes 9 to 56 and green starts at 57.
constexpr int kStars = 1, kStarCount = 8;
constexpr int kMetal = 9, kMetalCount = 48;
constexpr int kGreen = 57, kGreenCount = 8;
constexpr int kFlame = 73, kFlameCount = 16;
constexpr int kHull = 89, kHullCount = 16;
constexpr int kGlass = 105, kGlassCount = 8;
constexpr int kEarth = 113, kEarthCount = 28;

// Frames 0 to 19 are the approach; from frame 20 the shuttle rests at the port, which leaves the
// clamps their closing frames.
constexpr int kFrames = 25, kDockedFrom = 20;
constexpr int kPortX = 160, kPortY = 76;

void SetPalette(Canvas& c) {
  c.Ramp(kStars, kStarCount, {40, 44, 60}, {250, 250, 255});
  c.Ramp(kMetal, kMetalCount, {8, 9, 14}, {230, 232, 240});
  c.Ramp(kGreen, kGreenCount, {0, 40, 10}, {140, 255, 150});
  c.Ramp(kFlame, kFlameCount, {120, 30, 0}, {255, 250, 210});
  c.Ramp(kHull, kHullCount, {40, 40, 46}, {250, 248, 240});
  c.Ramp(kGlass, kGlassCount, {10, 20, 50}, {120, 190, 255});
  c.Ramp(kEarth, kEarthCount, {0, 4, 16}, {150, 210, 255});
  c.SetColour(253, {120, 120, 120});
  c.SetColour(254, {200, 200, 200});
  c.SetColour(255, {255, 255, 255});
}

// Fills by edge signs: a pixel belongs to the triangle when it lies on the same side of all three
// edges, or on an edge. The sign of the area tells which side that is, so the corners may come in
// either winding. A triangle of zero area draws nothing.
void FillTriangle(Canvas& c, int x0, int y0, int x1, int y1, int x2, int y2,
                  const std::function<uint8_t(int, int)>& colour) {
  const int min_x = std::min({x0, x1, x2}), max_x = std::max({x0, x1, x2});
  const int min_y = std::min({y0, y1, y2}), max_y = std::max({y0, y1, y2});
  auto edge = [](int ax, int ay, int bx, int by, int px, int py) {
    return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
  };
  const int area = edge(x0, y0, x1, y1, x2, y2);
  if (area == 0) return;
  for (int y = min_y; y <= max_y; ++y) {
    for (int x = min_x; x <= max_x; ++x) {
      const int a = edge(x0, y0, x1, y1, x, y), b = edge(x1, y1, x2, y2, x, y),
                d = edge(x2, y2, x0, y0, x, y);
      if (area > 0 ? (a >= 0 && b >= 0 && d >= 0) : (a <= 0 && b <= 0 && d <= 0))
        c.Set(x, y, colour(x, y));
    }
  }
}

Canvas Background() {
  Canvas c(320, 200);
  SetPalette(c);
  Random random(88);
  for (int i = 0; i < 200; ++i) {
    // Drawn in this order: the star's colour, then its row, then its column.
    const auto colour = uint8_t(kStars + random.Below(kStarCount));
    // Each draw keeps its own statement because C++ leaves the evaluation order of call arguments
    // open; folded into the Set call, the stars could land differently from one compiler to
    // another.
    const int y = int(random.Below(145));
    const int x = int(random.Below(320));
    c.Set(x, y, colour);
  }
  // The Earth's limb low on the left.
  const int ex = 40, ey = 420, er = 300;
  // With its centre at y 420 and a radius of 300, the disc first shows at row 120 and spans x 0 to
  // 157 by row 144.
  for (int y = 110; y < 145; ++y) {
    for (int x = 0; x < 320; ++x) {
      const int64_t dx = x - ex, dy = y - ey, d2 = dx * dx + dy * dy;
      if (d2 > int64_t(er) * er) continue;
      const int depth = er - int(IntSqrt(uint64_t(d2)));
      const int cloud = FractalNoise(x * 2, depth * 5, 24, 3, 61) > 150 ? 4 * 16 : 0;
      c.Set(x, y, Canvas::Dithered(kEarth, kEarthCount, 26 * 16 - depth * 12 + cloud, x, y));
    }
  }
  // The station's hub hangs from the top, the docking collar below it.
  auto cylinder = [&](int left, int right, int top, int bottom, int base) {
    const int middle = (left + right) / 2, half = (right - left) / 2;
    for (int y = top; y <= bottom; ++y) {
      for (int x = left; x <= right; ++x) {
        // The offset of 10 moves the brightest column left of the middle. On the hub, across runs
        // from -22 at x 100 to 42 at x 220, so the level there ends at 640 - 882 = -242: Dithered
        // is handed negative levels. A width below 2 would divide by zero.
        const int across = (x - middle) * 32 / half + 10;  // lit from the left
        int level = base - across * across / 2;
        if ((y - top) % 12 == 0) level -= 5 * 16;
        c.Set(x, y, Canvas::Dithered(kMetal, kMetalCount, level, x, y));
      }
    }
  };
  for (int y = 0; y < 10; ++y) {  // a stretch of the ring above
    for (int x = 0; x < 320; ++x)
      c.Set(x, y, Canvas::Dithered(kMetal, kMetalCount, 22 * 16 - y * 24 - x / 8, x, y));
  }
  cylinder(100, 220, 10, 58, 40 * 16);
  cylinder(138, 182, 59, kPortY - 2, 34 * 16);
  c.FillEllipse(kPortX, kPortY - 1, 16, 3, uint8_t(kMetal + 4));
  c.FillEllipse(kPortX, kPortY - 1, 12, 2, uint8_t(kMetal));
  // Cabin windows along the hub.
  for (int y = 20; y < 56; y += 12) {
    // Stepping x by 9 raises x / 9 by one per window, so neighbours cycle through the top three
    // glass colours.
    for (int x = 110; x < 212; x += 9)
      c.FillRect(x, y, 3, 2, uint8_t(kGlass + 5 + (x / 9 + y) % 3));
  }
  return c;
}

void DrawGuideLights(Canvas& c, int frame) {
  // Two frames lit, two dark, then steady once docked.
  const bool on = frame >= kDockedFrom || frame % 4 < 2;
  for (int x : {132, 188}) {
    c.FillRect(x, kPortY - 8, 3, 3, uint8_t(on ? kGreen + 7 : kGreen + 1));
    if (on)
      c.Set(x + 1, kPortY - 9, uint8_t(kGreen + 4)), c.Set(x + 1, kPortY - 4, uint8_t(kGreen + 4));
  }
}

// The shuttle with its nose at (cx, nose) at a scale of s/256.
void DrawShuttle(Canvas& c, int cx, int nose, int s, int flame) {
  auto scaled = [s](int v) { return v * s / 256; };
  const int cy = nose + scaled(24);
  // Offsets are divided by the scale, so the shading keeps its proportions at any size: 4 pixels
  // right of centre at scale 128 darken as much as 8 at scale 256.
  auto hull = [&](int x, int y) {
    const int level =
        11 * 16 - (x - cx) * 256 / std::max(s, 1) * 2 - (y - nose) * 256 / std::max(s, 1) / 4;
    return Canvas::Dithered(kHull, kHullCount, level, x, y);
  };
  // Wings, body, cockpit and engines, back to front.
  FillTriangle(c, cx, cy - scaled(6), cx - scaled(30), cy + scaled(20), cx + scaled(30),
               cy + scaled(20), [&](int x, int y) {
                 return Canvas::Dithered(kMetal, kMetalCount, 26 * 16 - (x - cx) * 3, x, y);
               });
  // Radii are held to at least 1 because small parts round away: at scale 80, scaled(3) is 240 /
  // 256 = 0.
  c.ForEllipse(cx, cy, std::max(scaled(9), 1), std::max(scaled(24), 1),
               [&](int x, int y) { c.Set(x, y, hull(x, y)); });
  c.ForEllipse(cx, nose + scaled(9), std::max(scaled(4), 1), std::max(scaled(3), 1),
               [&](int x, int y) { c.Set(x, y, uint8_t(kGlass + 2 + (x < cx ? 3 : 0))); });
  if (flame > 0) {
    for (int side : {-1, 1}) {
      const int fx = cx + side * scaled(4), fy = cy + scaled(25);
      c.ForEllipse(fx, fy, std::max(scaled(3), 1), std::max(scaled(3) * flame / 4, 1),
                   [&](int x, int y) {
                     const int d = std::abs(x - fx) + std::abs(y - fy);
                     c.Set(x, y,
                           Canvas::Dithered(kFlame, kFlameCount,
                                            15 * 16 - d * 40 * 256 / std::max(s, 1) / 4, x, y));
                   });
    }
  }
}

}  // namespace

std::vector<png::IndexedImage> DockingFrames() {
  const Canvas background = Background();
  std::vector<png::IndexedImage> frames;
  for (int frame = 0; frame < kFrames; ++frame) {
    // A fresh copy each time erases the previous shuttle and keeps the backdrop and palette
    // identical across frames.
    Canvas c = background;
    // Eased approach: fast at first, slow at the port.
    const int t = std::min(frame, kDockedFrom) * 256 / kDockedFrom;
    // Quadratic ease-out. At frame 10, t is 128 and eased is 256 - 64 = 192, so three quarters of
    // the way is covered in half the time: cx 132, nose 87, scale 212. At frame 20 eased is
    // exactly 256, which puts the nose on the port at full size.
    const int eased = 256 - (256 - t) * (256 - t) / 256;
    const int cx = 48 + (kPortX - 48) * eased / 256;
    const int nose = 118 + (kPortY - 118) * eased / 256;
    const int scale = 80 + (256 - 80) * eased / 256;
    // Full thrust through frame 16, then 3, 2, 1 and out at frame 20.
    const int flame = frame < kDockedFrom - 4 ? 4 : std::max(0, kDockedFrom - frame);
    DrawShuttle(c, cx, nose, scale, flame);
    DrawGuideLights(c, frame);
    if (frame >= kDockedFrom + 1) {  // the clamps close
      // Each clamp is 5, 6, then 7 pixels wide over frames 21 to 23 and then holds, so the last
      // two frames are identical.
      const int reach = std::min(frame - kDockedFrom, 3) * 3;
      c.FillRect(kPortX - 14 - reach / 3, kPortY, 4 + reach / 3, 3, uint8_t(kMetal + 30));
      c.FillRect(kPortX + 11, kPortY, 4 + reach / 3, 3, uint8_t(kMetal + 22));
    }
    frames.push_back(c.image());
  }
  return frames;
}

}  // namespace introkit::demo
