// The frame-delta animation format, decoded as the player decodes it: the
// key frame's palette and run-length pixels, and the records of a delta
// frame. Pure functions over byte spans, shared by the player and the
// toolkit; none of them reads or writes outside the spans it is given.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "gfx/palette.h"

namespace gfx {

inline constexpr uint32_t kMaxDeltaFrames = 100;
inline constexpr uint32_t kFrameTableEntryBytes = 6;  // 4-byte offset, then 2-byte size
inline constexpr uint32_t kDeltaBufferSize = 64001;
inline constexpr uint32_t kMaxKeyFrameSize = 65535;
inline constexpr uint32_t kKeyFrameHeaderBytes = 128;
inline constexpr uint32_t kMinKeyFrameSize = kKeyFrameHeaderBytes + kPaletteBytes;
inline constexpr uint16_t kLastPixel = 63999;
inline constexpr uint16_t kKeyFrameRowWidth = 320;
inline constexpr uint16_t kKeyFrameRows = 200;

// The member's head: the delta count N, then N entries of a 4-byte offset
// and a 2-byte size, then the key frame's 4-byte size.
struct FrameTable {
  uint8_t FrameCount = 0;
  std::array<uint32_t, kMaxDeltaFrames + 1> FrameOffsets{};  // entries 1 to N
  std::array<uint16_t, kMaxDeltaFrames + 1> FrameSizes{};    // entries 1 to N
  uint32_t KeyFrameSize = 0;
  // Where the key frame's bytes start.
  uint32_t KeyFrameOffset() const { return 5 + kFrameTableEntryBytes * FrameCount; }
  // Why the player refuses the member, in its own words ("has 101 delta
  // frames, at most 100"); empty when it plays it.
  std::string Refusal;
};

// The bytes of the head of a member with `frame_count` deltas.
constexpr size_t FrameTableBytes(uint8_t frame_count) {
  return 1 + size_t{kFrameTableEntryBytes} * frame_count + 4;
}

// Reads the head as the player does, stopping at the first field it refuses;
// bytes the member lacks read as zeros, as the player's reads of a member cut
// short give them.
FrameTable ReadFrameTable(std::span<const uint8_t> head);

// The last 768 bytes of the key frame, each shifted right by 2 bits. The key
// frame must hold at least 768 bytes.
Palette KeyFramePalette(std::span<const uint8_t> key_frame);

// Decodes the pixel data from offset 128 on into `screen`, 320 pixels a row
// for 200 rows. A run that passes a row's end spills into the next row.
// Writes beyond the screen are dropped; the decoding stops where the key
// frame's bytes run out.
void DecodeKeyFramePixels(std::span<const uint8_t> key_frame, std::span<uint8_t> screen);

// Copies `source` to the screen from `target` on: one byte first when the
// target is odd, then 16-bit words, then a last single byte. Bytes beyond
// the screen are dropped.
void CopyEvenAligned(std::span<const uint8_t> source, std::span<uint8_t> screen, uint16_t target);

// Where applying a delta stopped.
struct DeltaEnd {
  size_t read_index = 0;  // bytes of the buffer taken
  uint16_t position = 0;  // the screen position reached
  bool ran_out = false;   // the buffer ended before the position reached 63999
};

// Applies the records in `buffer` to the screen from position 0 until the
// position reaches 63999 or beyond. The records alone decide where the
// frame ends; when they run past the buffer's end, the frame ends there
// (the pixels of a cut record that the buffer still holds are copied).
DeltaEnd ApplyDeltaRecords(std::span<const uint8_t> buffer, std::span<uint8_t> screen);

}  // namespace gfx
