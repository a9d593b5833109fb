// "earth.pcx": the night side of the Earth from low orbit. City lights
// spread over the dark continents, and the dawn breaks along the limb at the
// right, where the atmosphere glows.
#include <algorithm>

#include "demo.h"

namespace introkit::demo {

namespace {

constexpr int kStars = 1, kStarCount = 8;
constexpr int kNight = 9, kNightCount = 24;    // the unlit planet, ocean and land
constexpr int kCity = 33, kCityCount = 16;     // city lights, dim amber to white
constexpr int kDawn = 49, kDawnCount = 48;     // the lit crescent: blue to white
constexpr int kGlow = 97, kGlowCount = 32;     // the atmosphere: deep blue to orange
constexpr int kCloud = 129, kCloudCount = 24;  // moonlit clouds

void SetPalette(Canvas& c) {
  c.Ramp(kStars, kStarCount, {40, 44, 60}, {240, 240, 255});
  c.Ramp(kNight, kNightCount, {1, 2, 6}, {18, 26, 44});
  c.Ramp(kCity, kCityCount, {70, 40, 8}, {255, 240, 190});
  c.Ramp(kDawn, kDawnCount, {10, 30, 80}, {230, 240, 255});
  c.Ramp(kGlow, 16, {4, 10, 50}, {90, 160, 255});
  c.Ramp(kGlow + 16, kGlowCount - 16, {255, 200, 120}, {255, 120, 30});
  c.Ramp(kCloud, kCloudCount, {14, 18, 30}, {90, 100, 130});
  c.SetColour(253, {120, 120, 120});
  c.SetColour(254, {200, 200, 200});
  c.SetColour(255, {255, 255, 255});
}

}  // namespace

png::IndexedImage EarthPicture() {
  Canvas c(320, 200);
  SetPalette(c);
  Random random(1969);
  for (int i = 0; i < 180; ++i) {
    // Drawn in this order: the star's colour, then its row, then its column.
    const auto colour = uint8_t(kStars + random.Below(kStarCount));
    const int y = int(random.Below(60));
    const int x = int(random.Below(320));
    c.Set(x, y, colour);
  }
  const int cx = 130, cy = 560, r = 520;
  const int64_t r2 = int64_t(r) * r;
  for (int y = 0; y < 145; ++y) {
    for (int x = 0; x < 320; ++x) {
      const int dx = x - cx, dy = y - cy;
      const int64_t d2 = int64_t(dx) * dx + int64_t(dy) * dy;
      const int distance = int(IntSqrt(uint64_t(d2))) - r;  // outside the limb when > 0
      // The sun is about to rise beyond the right of the limb.
      const int sun = std::clamp((x - 150) * 4, 0, 700);
      if (distance > 0) {
        // Where the sun is about to rise the thin air burns orange; elsewhere
        // it glows blue, brighter toward the dawn.
        const int band = (x - 240) / 16;  // the orange layer thickens toward the sun
        if (distance <= band) {
          const int level = distance * 15 * 16 / (band + 1);  // pale at the limb, deep above
          c.Set(x, y, Canvas::Dithered(kGlow + 16, kGlowCount - 16, level, x, y));
        } else if (distance < 14) {
          const int level = (14 - distance) * (sun + 200) / 60;
          c.Set(x, y, Canvas::Dithered(kGlow, 16, level, x, y));
        }
        continue;
      }
      const int depth = -distance;
      const int dz = int(IntSqrt(uint64_t(r2 - d2)));
      const int land = FractalNoise(x * 2, dz * 3, 40, 5, 3);
      const int cloud = FractalNoise(x * 3, dz * 5, 30, 4, 8);
      const int dawn = sun - depth * 30;
      if (dawn > 0) {
        c.Set(x, y,
              Canvas::Dithered(kDawn, kDawnCount, dawn * 3 / 2 + (cloud > 150 ? 200 : 0), x, y));
      } else if (cloud > 168) {
        c.Set(x, y, Canvas::Dithered(kCloud, kCloudCount, (cloud - 168) * 6, x, y));
      } else if (land > 140) {
        const int lights = ValueNoise(x * 3, dz * 5, 2, 41);
        const int cluster = FractalNoise(x, dz * 2, 16, 2, 43);
        if (lights > 200 && cluster > 120)
          c.Set(x, y, Canvas::Dithered(kCity, kCityCount, (lights - 200) * 4 + cluster / 4, x, y));
        else
          c.Set(x, y, Canvas::Dithered(kNight, kNightCount, 8 * 16 + (land - 140) * 2, x, y));
      } else {
        c.Set(x, y, Canvas::Dithered(kNight, kNightCount, 2 * 16 + depth / 4, x, y));
      }
    }
  }
  return c.image();
}

}  // namespace introkit::demo
