// The run-length pixel data of the PCX pictures, decoded as the player
// decodes it: rows of a given pixel count into a target with a stride of 320
// bytes. Shared by the player's two decoders and by the toolkit.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <span>

namespace gfx {

inline constexpr uint32_t kPcxDataOffset = 128;
inline constexpr uint32_t kPcxPaletteBytes = 768;
inline constexpr uint16_t kPcxLastColumnOffset = 8;
inline constexpr uint16_t kPcxLastRowOffset = 10;
inline constexpr uint16_t kPcxWidthOffset = 12;
inline constexpr uint16_t kPcxHeightOffset = 14;

// Runs of length 0 move no column. A stretch of data bytes this long made of
// nothing else cannot come from a picture: it is a read buffer replaying its
// old contents past the member's end, which would repeat for ever. The
// decoding ends there.
inline constexpr uint32_t kPcxStallLimit = 0x10000;

struct PcxRows {
  uint32_t origin = 0;    // target offset of the picture's top-left pixel
  uint32_t columns = 0;   // pixels decoded per row (1 to 65536)
  uint32_t rows = 0;      // rows decoded (0 to 65536)
  uint32_t stride = 320;  // target bytes from one row to the next
  // Data bytes the decoding may take; it ends when they are used up.
  uint64_t max_bytes = std::numeric_limits<uint64_t>::max();
};

// Stores a run byte by byte.
struct PcxFillBytes {
  void operator()(std::span<uint8_t> run, uint8_t value) const {
    std::fill(run.begin(), run.end(), value);
  }
};

// Decodes `geometry.rows` rows of `geometry.columns` pixels each, taking the
// data bytes from `next_byte()`. A run is written whole even when it carries
// the column past the row's end; its extra pixels land after the row's end.
// Writes that would fall outside `target` are dropped, and the decoding stops
// once no later write could land inside it, so any header values are safe.
// It also stops after kPcxStallLimit data bytes in a row that moved no
// column, and after `geometry.max_bytes` data bytes. `fill(run, value)`
// stores a run (the player's word-wise FillRun).
template <typename NextByte, typename Fill = PcxFillBytes>
void DecodePcxRows(NextByte&& next_byte, const PcxRows& geometry, std::span<uint8_t> target,
                   Fill&& fill = {}) {
  const uint64_t size = target.size();
  uint64_t stalled = 0;                // data bytes since a column last moved
  uint64_t left = geometry.max_bytes;  // data bytes the decoding may still take
  for (uint64_t row = 0; row < geometry.rows; ++row) {
    const uint64_t row_start = geometry.origin + row * geometry.stride;
    if (row_start >= size) return;  // every later row starts further out
    uint64_t column = 0;
    while (column < geometry.columns) {
      if (left == 0) return;
      --left;
      const uint8_t b = next_byte();
      if ((b & 0xC0) != 0xC0) {
        // One pixel: the common case, kept to the fewest steps.
        const uint64_t at = row_start + column;
        if (at < size) target[at] = b;
        ++column;
        stalled = 0;
        continue;
      }
      if (left == 0) return;
      --left;
      const uint64_t count = b & 0x3F;
      const uint8_t value = next_byte();
      if (count == 0) {
        stalled += 2;
        if (stalled > kPcxStallLimit) return;
        continue;
      }
      stalled = 0;
      const uint64_t start = row_start + column;
      if (start < size) fill(target.subspan(start, std::min<uint64_t>(count, size - start)), value);
      column += count;
    }
  }
}

}  // namespace gfx
