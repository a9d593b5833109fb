/*
 * Clips an image against the target rectangle, then copies its non-zero pixels row by row. The
 * arithmetic is 32-bit, so a 16-bit position plus a large width cannot wrap.
 */
#include "gfx/image.h"

#include <algorithm>

#include "platform/memory.h"

namespace gfx {

void BlitImage(const platform::ConventionalMemory& memory, ImageRef image,
               std::span<uint8_t> target, int16_t x, int16_t y, int16_t target_width,
               int16_t target_height) {
  if (image.empty() || image.capacity < kImageHeaderBytes) return;
  const int32_t w = memory.Read16(image.linear);
  int32_t h = memory.Read16(image.linear + 2);
  if (w == 0 || h == 0) return;
  // A record whose block is shorter than its sizes (the 16-bit size wrapped,
  // or the member ended early) is drawn only as far as its block holds rows.
  h = std::min<int32_t>(h, static_cast<int32_t>((image.capacity - kImageHeaderBytes) / w));
  const int32_t W = target_width;
  // The height is also limited to the whole rows the span really holds, which keeps the writes
  // inside a short target.
  const int32_t H =
      std::min<int32_t>(target_height, static_cast<int32_t>(target.size() / std::max(W, 1)));
  const int32_t right = x + w - 1;
  const int32_t bottom = y + h - 1;

  int32_t skip_x = 0, skip_y = 0, draw_w = w, draw_h = h;
  if (!(x >= 0 && y >= 0 && right < W && bottom < H)) {
    if (right < 0 || x >= W || bottom < 0 || y >= H) return;
    skip_x = x < 0 ? -x : 0;
    skip_y = y < 0 ? -y : 0;
    // With W 320 and w 10, x -3 gives skip_x 3 and draw_w 7; x 315 gives right 324 and draw_w 5.
    draw_w = (right < W ? w : W - x) - skip_x;
    draw_h = (bottom < H ? h : H - y) - skip_y;
  }
  // Catches a block too short for one whole row, whose h was cut to 0 above.
  if (draw_w <= 0 || draw_h <= 0) return;

  const auto source =
      memory.Bytes(image.linear + kImageHeaderBytes, image.capacity - kImageHeaderBytes);
  const uint8_t* src = source.data() + skip_y * w + skip_x;
  uint8_t* dst = target.data() + (y + skip_y) * W + x + skip_x;
  for (int32_t row = 0; row < draw_h; ++row) {
    for (int32_t column = 0; column < draw_w; ++column) {
      if (src[column] != 0) dst[column] = src[column];
    }
    src += w;
    dst += W;
  }
}

}  // namespace gfx
