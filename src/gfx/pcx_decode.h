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
// `fill` stores a run (the player's word-wise FillRun); when empty, runs are
// stored byte by byte.
using PcxFill = std::function<void(std::span<uint8_t> run, uint8_t value)>;
void DecodePcxRows(const std::function<uint8_t()>& next_byte, const PcxRows& geometry,
                   std::span<uint8_t> target, const PcxFill& fill = {});

}  // namespace gfx
