// Where the picture goes in a window of a given size: as large as fits,
// centred, with black bars where the shapes differ.
#pragma once

namespace host {

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Rect&) const = default;
};

// `four_by_three`: the picture fills a 4:3 area, as a VGA monitor showed
// its 320x200 and 640x400 modes (each pixel 1.2 times as tall as wide);
// else each pixel is square. `integer_scaling`: every pixel becomes a whole
// number n of window pixels across and, 4:3, the nearest whole number to
// 1.2 n down, so that no row or column is drawn wider than another; when
// not even n = 1 fits, the picture is scaled to fit as without it.
Rect PictureArea(int window_width, int window_height, int picture_width, int picture_height,
                 bool four_by_three, bool integer_scaling);

// The pointer at window pixel (x, y) as a place over the picture in
// `area`: from (0, 0) at its first pixel to (1, 1) at its last, so that the
// picture's edges reach the ends of the mouse driver's range; a pixel of
// the bars around it is clipped to the nearest edge.
struct PicturePlace {
  double x = 0, y = 0;
};
PicturePlace PlaceOnPicture(const Rect& area, int x, int y);

// The window's size for a scale factor: scale x 320 across.
void WindowSize(int scale, bool four_by_three, int& width, int& height);

}  // namespace host
