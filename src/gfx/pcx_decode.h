// The run-length pixel data of the PCX pictures, decoded as the player
// decodes it: rows of a given pixel count into a target with a stride of 320
// bytes. Shared by the player's two decoders and by the toolkit.
#pragma once

#include <cstdint>
#include <functional>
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
};

// Decodes `geometry.rows` rows of `geometry.columns` pixels each, taking the
// data bytes from `next_byte`. A run is written whole even when it carries
// the column past the row's end; its extra pixels land after the row's end.
// Writes that would fall outside `target` are dropped, and the decoding stops
// once no later write could land inside it, so any header values are safe.
// It also stops after kPcxStallLimit data bytes in a row that moved no column.
// `fill` stores a run (the player's word-wise FillRun); when empty, runs are
// stored byte by byte.
using PcxFill = std::function<void(std::span<uint8_t> run, uint8_t value)>;
void DecodePcxRows(const std::function<uint8_t()>& next_byte, const PcxRows& geometry,
                   std::span<uint8_t> target, const PcxFill& fill = {});

}  // namespace gfx
