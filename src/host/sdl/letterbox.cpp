/*
 * Stateless arithmetic between window pixels and the picture: PictureArea finds the rectangle to
 * draw in, and PlaceOnPicture reads a pointer position against such a rectangle.
 */
#include "host/sdl/letterbox.h"

#include <algorithm>

namespace host {

namespace {

// The height of n pixel rows' worth: 1.2 n, rounded, on a 4:3 screen.
int RowScale(int n, bool four_by_three) { return four_by_three ? (n * 6 + 2) / 5 : n; }

// An odd pixel left over goes to the right or bottom bar, as the halves round down.
Rect Centred(int window_width, int window_height, int width, int height) {
  return Rect{(window_width - width) / 2, (window_height - height) / 2, width, height};
}

}  // namespace

Rect PictureArea(int window_width, int window_height, int picture_width, int picture_height,
                 bool four_by_three, bool integer_scaling) {
  if (window_width <= 0 || window_height <= 0 || picture_width <= 0 || picture_height <= 0)
    return Rect{};
  if (integer_scaling) {
    int n = 0;
    // A 320x200 picture in a 1280x960 window, 4:3: n = 4 needs 200 * 5 = 1000 rows, too many, so n
    // = 3 gives 960x800 at (160, 80).
    while (picture_width * (n + 1) <= window_width &&
           picture_height * RowScale(n + 1, four_by_three) <= window_height) {
      ++n;
    }
    if (n > 0) {
      return Centred(window_width, window_height, picture_width * n,
                     picture_height * RowScale(n, four_by_three));
    }
  }
  // The shape to keep, as a fraction: 4:3, or the picture's own.
  const long long shape_width = four_by_three ? 4 : picture_width;
  const long long shape_height = four_by_three ? 3 : picture_height;
  int width = window_width;
  // Full width is tried first. At 1920x1080, 4:3 would need 1440 rows, so the height becomes 1080
  // and the width 1440, with bars of 240.
  int height = static_cast<int>(window_width * shape_height / shape_width);
  if (height > window_height) {
    height = window_height;
    width = static_cast<int>(window_height * shape_width / shape_height);
  }
  // In a very thin window the division can give 0; a side is kept at one pixel at least.
  return Centred(window_width, window_height, std::max(width, 1), std::max(height, 1));
}

PicturePlace PlaceOnPicture(const Rect& area, int x, int y) {
  auto fraction = [](int at, int start, int length) {
    // A single pixel has no span, and length - 1 would divide by zero.
    if (length <= 1) return 0.0;
    return std::clamp(static_cast<double>(at - start) / (length - 1), 0.0, 1.0);
  };
  return {fraction(x, area.x, area.width), fraction(y, area.y, area.height)};
}

void WindowSize(int scale, bool four_by_three, int& width, int& height) {
  width = 320 * scale;
  // Scale 3 gives 960x720 for 4:3 and 960x600 for square pixels.
  height = four_by_three ? width * 3 / 4 : 200 * scale;
}

}  // namespace host
