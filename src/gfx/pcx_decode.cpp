/*
 * Expands run-length data into rows of the target, taking bytes through a callback and storing
 * runs with `fill` or, when that is empty, std::fill.
 */
#include "gfx/pcx_decode.h"

#include <algorithm>

namespace gfx {

void DecodePcxRows(const std::function<uint8_t()>& next_byte, const PcxRows& geometry,
                   std::span<uint8_t> target, const PcxFill& fill) {
  const uint64_t size = target.size();
  uint64_t stalled = 0;  // data bytes since a column last moved
  for (uint64_t row = 0; row < geometry.rows; ++row) {
    const uint64_t row_start = geometry.origin + row * geometry.stride;
    if (row_start >= size) return;  // every later row starts further out
    uint64_t column = 0;
    while (column < geometry.columns) {
      const uint8_t b = next_byte();
      uint64_t count = 1;
      uint8_t value = b;
      // Two set top bits mark a run: C5 07 is five pixels of 7. A single pixel of C8 therefore has
      // to be coded as C1 C8.
      if ((b & 0xC0) == 0xC0) {
        count = b & 0x3F;
        value = next_byte();
        if (count == 0) {
          stalled += 2;
          if (stalled > kPcxStallLimit) return;
          continue;
        }
      }
      stalled = 0;
      const uint64_t start = row_start + column;
      if (start < size && count > 0) {
        const uint64_t n = std::min<uint64_t>(count, size - start);
        std::span<uint8_t> run = target.subspan(start, n);
        if (fill)
          fill(run, value);
        else
          std::fill(run.begin(), run.end(), value);
      }
      // Advances by the full count even if the write was cut or dropped, so the row still ends.
      column += count;
    }
  }
}

}  // namespace gfx
