// Drawing for the demo's generated pictures: a 256-colour canvas with
// palette ramps, ordered dithering for smooth gradients, integer shapes and
// value noise. Everything is integer arithmetic, so that the pictures come
// out byte for byte the same on every machine.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <utility>

#include "media/png_file.h"

namespace introkit::demo {

struct Box {
  int x, y, w, h;
};

// A small xorshift generator: the same sequence everywhere.
class Random {
 public:
  explicit Random(uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
  uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  // A number from 0 to n - 1.
  uint32_t Below(uint32_t n) { return static_cast<uint32_t>((uint64_t{Next()} * n) >> 32); }

 private:
  uint32_t state_;
};

// The largest r with r * r <= n.
uint32_t IntSqrt(uint64_t n);

// Lattice value noise, 0..255, smoothly interpolated between lattice points
// `cell` pixels apart.
int ValueNoise(int x, int y, int cell, uint32_t seed);
// Octaves of value noise from `cell` down to `cell` / 2^(octaves-1), 0..255.
int FractalNoise(int x, int y, int cell, int octaves, uint32_t seed);

// The 4x4 ordered-dither threshold at a pixel, 0..15.
int Bayer(int x, int y);

class Canvas {
 public:
  Canvas(uint32_t width, uint32_t height);
  explicit Canvas(png::IndexedImage image) : image_(std::move(image)) {}

  uint32_t width() const { return image_.width; }
  uint32_t height() const { return image_.height; }
  const png::IndexedImage& image() const { return image_; }

  uint8_t At(int x, int y) const;
  void Set(int x, int y, uint8_t colour);  // outside the canvas: nothing
  void FillRect(int x, int y, int w, int h, uint8_t colour);
  // Every pixel inside the ellipse centred on (cx, cy) with radii rx, ry.
  void FillEllipse(int cx, int cy, int rx, int ry, uint8_t colour);
  // Calls `paint` for each pixel inside the ellipse.
  void ForEllipse(int cx, int cy, int rx, int ry, const std::function<void(int, int)>& paint);
  void Line(int x0, int y0, int x1, int y1, uint8_t colour);

  // Entries first..first+count-1 run from colour a to colour b.
  void Ramp(int first, int count, png::Rgb a, png::Rgb b);
  void SetColour(int index, png::Rgb colour) { image_.palette[index] = colour; }

  // The ramp entry for a level in sixteenths of a step (0 .. (count-1)*16),
  // dithered by the pixel's place so that the ramp's steps do not band.
  static uint8_t Dithered(int first, int count, int level16, int x, int y);

 private:
  png::IndexedImage image_;
};

}  // namespace introkit::demo
