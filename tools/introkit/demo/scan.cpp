// "scan.pcx": the long-range scan that the script places on the bridge's
// monitor: range rings, the sweep, an unknown contact and its signal trace.
// It is drawn in the bridge picture's colours, which it is shown with.
#include <cstdlib>

#include "bridge_palette.h"
#include "demo.h"

namespace introkit::demo {

using namespace bridge;

png::IndexedImage ScanPicture() {
  const Box place = ScanPlace();
  Canvas c(uint32_t(place.w), uint32_t(place.h));
  SetPalette(c);
  const int cx = place.w / 2, cy = 13;
  for (int y = 0; y < place.h; ++y) {
    for (int x = 0; x < place.w; ++x) c.Set(x, y, uint8_t(kScreen + ((y & 1) ? 0 : 1)));
  }
  for (int r : {4, 8, 12}) {
    for (int y = cy - r; y <= cy + r; ++y) {
      for (int x = cx - r; x <= cx + r; ++x) {
        const int d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
        if (d2 >= r * r - r && d2 <= r * r + r) c.Set(x, y, uint8_t(kScreen + 5));
      }
    }
  }
  // The sweep fades behind its leading edge.
  for (int i = 0; i <= 12; ++i) {
    c.Set(cx + i, cy - i * 2 / 3, uint8_t(kScreen + 13));
    c.Set(cx + i, cy - i * 2 / 3 + 1, uint8_t(kScreen + 9));
    c.Set(cx + i, cy - i * 2 / 3 + 2, uint8_t(kScreen + 6));
  }
  // The contact, out at the rim.
  c.FillRect(cx - 9, cy - 8, 3, 3, uint8_t(kLamp + 15));
  c.Set(cx - 8, cy - 7, kGoldBright);
  // The signal: a pulse train along the bottom.
  for (int x = 2; x < place.w - 2; ++x) {
    const int phase = x % 12;
    const int height = phase < 2 ? 5 : phase < 4 ? 2 : phase == 7 ? 3 : 0;
    for (int h = 0; h <= height; ++h) c.Set(x, 32 - h, uint8_t(kScreen + 15 - h));
    c.Set(x, 32, uint8_t(kScreen + 12));
  }
  return c.image();
}

}  // namespace introkit::demo
