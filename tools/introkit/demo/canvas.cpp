/*
 * Draws into an indexed image with integer arithmetic. Shapes reach the pixels through Set, which
 * clips, so they may run past the edges. ValueNoise blends hashed lattice values and FractalNoise
 * sums it over shrinking cells; Dithered turns a level, such as one computed from noise, into a
 * palette index for the caller to set.
 */
#include "canvas.h"

#include <algorithm>
#include <cstdlib>

namespace introkit::demo {

uint32_t IntSqrt(uint64_t n) {
  // Finds the root bit by bit from the largest power of four not above n. For n = 10, bit 4 leaves
  // n = 6 and r = 4, then bit 1 leaves r = 3. For 0 the first loop runs bit down to 0 and the
  // result is 0.
  uint64_t r = 0, bit = uint64_t{1} << 62;
  while (bit > n) bit >>= 2;
  while (bit != 0) {
    if (n >= r + bit) {
      n -= r + bit;
      r = (r >> 1) + bit;
    } else {
      r >>= 1;
    }
    bit >>= 2;
  }
  return static_cast<uint32_t>(r);
}

namespace {

int LatticeValue(int x, int y, uint32_t seed) {
  // The casts make negative coordinates wrap as unsigned numbers, so the hash is defined for them
  // too.
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
               seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<int>((h ^ (h >> 16)) & 0xFF);
}

// 0..256 eased so that neighbouring cells join without a crease.
int Ease(int t256) { return t256 * t256 * (768 - 2 * t256) / 65536; }

// Rounds down where plain division rounds towards zero: -1 / 24 gives cell -1, not 0. That keeps
// the offset within a cell at 0..cell-1 left of and above the origin.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

int ValueNoise(int x, int y, int cell, uint32_t seed) {
  const int gx = FloorDiv(x, cell), gy = FloorDiv(y, cell);
  const int tx = Ease((x - gx * cell) * 256 / cell), ty = Ease((y - gy * cell) * 256 / cell);
  const int a = LatticeValue(gx, gy, seed), b = LatticeValue(gx + 1, gy, seed);
  const int c = LatticeValue(gx, gy + 1, seed), d = LatticeValue(gx + 1, gy + 1, seed);
  const int top = a * 256 + (b - a) * tx, bottom = c * 256 + (d - c) * tx;
  return (top * 256 + (bottom - top) * ty) / 65536;
}

int FractalNoise(int x, int y, int cell, int octaves, uint32_t seed) {
  int sum = 0, weight = 0, amplitude = 128;
  // Stopping when cell halves to 0 keeps ValueNoise from dividing by zero. The sum is divided by
  // the weights actually used, 128 + 64 + 32 for three octaves, so the result stays in 0..255.
  for (int o = 0; o < octaves && cell >= 1; ++o, cell /= 2, amplitude /= 2) {
    sum += ValueNoise(x, y, cell, seed + static_cast<uint32_t>(o) * 101) * amplitude;
    weight += amplitude;
  }
  return weight ? sum / weight : 0;
}

int Bayer(int x, int y) {
  static constexpr int kMatrix[4][4] = {
      {0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  return kMatrix[y & 3][x & 3];
}

Canvas::Canvas(uint32_t width, uint32_t height)
    : image_{width, height, std::vector<uint8_t>(size_t{width} * height, 0),
             std::vector<png::Rgb>(256, png::Rgb{0, 0, 0})} {}

uint8_t Canvas::At(int x, int y) const {
  // Each axis is tested by itself, since x = width would otherwise land on the next row.
  if (x < 0 || y < 0 || x >= int(width()) || y >= int(height())) return 0;
  return image_.pixels[size_t(y) * width() + x];
}

void Canvas::Set(int x, int y, uint8_t colour) {
  if (x < 0 || y < 0 || x >= int(width()) || y >= int(height())) return;
  image_.pixels[size_t(y) * width() + x] = colour;
}

void Canvas::FillRect(int x, int y, int w, int h, uint8_t colour) {
  for (int j = y; j < y + h; ++j) {
    for (int i = x; i < x + w; ++i) Set(i, j, colour);
  }
}

void Canvas::ForEllipse(int cx, int cy, int rx, int ry,
                        const std::function<void(int, int)>& paint) {
  if (rx <= 0 || ry <= 0) return;
  const int64_t rx2 = int64_t{rx} * rx, ry2 = int64_t{ry} * ry;
  for (int dy = -ry; dy <= ry; ++dy) {
    for (int dx = -rx; dx <= rx; ++dx) {
      // The ellipse equation multiplied out by both squared radii, which avoids division and its
      // rounding.
      if (dx * dx * ry2 + dy * dy * rx2 <= rx2 * ry2) paint(cx + dx, cy + dy);
    }
  }
}

void Canvas::FillEllipse(int cx, int cy, int rx, int ry, uint8_t colour) {
  ForEllipse(cx, cy, rx, ry, [&](int x, int y) { Set(x, y, colour); });
}

void Canvas::Line(int x0, int y0, int x1, int y1, uint8_t colour) {
  const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int error = dx + dy;
  for (;;) {
    Set(x0, y0, colour);
    if (x0 == x1 && y0 == y1) return;
    // Taken before either step, so both tests see the same error; when both pass, the line moves
    // diagonally.
    const int e2 = 2 * error;
    if (e2 >= dy) error += dy, x0 += sx;
    if (e2 <= dx) error += dx, y0 += sy;
  }
}

void Canvas::Ramp(int first, int count, png::Rgb a, png::Rgb b) {
  for (int i = 0; i < count; ++i) {
    png::Rgb c;
    for (int k = 0; k < 3; ++k) {
      // Dividing by count - 1 makes the last entry exactly b; a ramp of one entry gets a.
      const int span = count > 1 ? count - 1 : 1;
      c[k] = static_cast<uint8_t>(a[k] + (int(b[k]) - int(a[k])) * i / span);
    }
    image_.palette[first + i] = c;
  }
}

uint8_t Canvas::Dithered(int first, int count, int level16, int x, int y) {
  // Callers may pass levels outside the ramp, as DrawWall does in its dark corners. Level 40 is
  // two and a half steps: thresholds 0..7 give step 2 and 8..15 give step 3, half the pixels each.
  const int level = std::clamp(level16, 0, (count - 1) * 16);
  const int step = std::min(count - 1, (level + Bayer(x, y)) / 16);
  return static_cast<uint8_t>(first + step);
}

}  // namespace introkit::demo
