#include "gfx/animation_decode.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "gfx/display.h"
#include "gfx/screen.h"

namespace gfx {

namespace {
constexpr uint8_t kRunMarker = 0xC0;
constexpr uint8_t kRunLengthMask = 0x3F;
}  // namespace

FrameTable ReadFrameTable(std::span<const uint8_t> head) {
  size_t at = 0;
  auto number = [&](size_t bytes) {
    uint32_t value = 0;
    for (size_t i = 0; i < bytes; ++i, ++at) {
      if (at < head.size()) value |= uint32_t{head[at]} << (8 * i);
    }
    return value;
  };
  FrameTable table;
  table.FrameCount = static_cast<uint8_t>(number(1));
  if (table.FrameCount > kMaxDeltaFrames) {
    table.Refusal = "has " + std::to_string(table.FrameCount) + " delta frames, at most " +
                    std::to_string(kMaxDeltaFrames);
    return table;
  }
  for (uint16_t i = 1; i <= table.FrameCount; ++i) {
    table.FrameOffsets[i] = number(4);
    table.FrameSizes[i] = static_cast<uint16_t>(number(2));
    if (table.FrameSizes[i] > kDeltaBufferSize) {
      table.Refusal = "frame " + std::to_string(i) + " has " + std::to_string(table.FrameSizes[i]) +
                      " bytes, at most " + std::to_string(kDeltaBufferSize);
      return table;
    }
  }
  table.KeyFrameSize = number(4);
  if (table.KeyFrameSize > kMaxKeyFrameSize) {
    table.Refusal = "key frame has " + std::to_string(table.KeyFrameSize) + " bytes, at most " +
                    std::to_string(kMaxKeyFrameSize);
  } else if (table.KeyFrameSize < kMinKeyFrameSize) {
    table.Refusal = "key frame has " + std::to_string(table.KeyFrameSize) + " bytes, at least " +
                    std::to_string(kMinKeyFrameSize);
  }
  return table;
}

Palette KeyFramePalette(std::span<const uint8_t> key_frame) {
  Palette palette{};
  if (key_frame.size() < kPaletteBytes) return palette;
  std::copy_n(key_frame.end() - kPaletteBytes, kPaletteBytes, palette.begin());
  for (uint8_t& component : palette) component >>= 2;
  return palette;
}

void DecodeKeyFramePixels(std::span<const uint8_t> key_frame, std::span<uint8_t> screen) {
  screen = screen.first(std::min<size_t>(screen.size(), kScreenBytes));
  size_t next = kKeyFrameHeaderBytes;
  for (uint32_t row = 0; row < kKeyFrameRows; ++row) {
    uint32_t column = 0;
    while (column < kKeyFrameRowWidth) {
      if (next >= key_frame.size()) return;
      const uint8_t b = key_frame[next++];
      const uint32_t offset = row * kKeyFrameRowWidth + column;
      if ((b & kRunMarker) == kRunMarker) {
        if (next >= key_frame.size()) return;
        const uint8_t value = key_frame[next++];
        const uint16_t count = b & kRunLengthMask;
        if (offset < screen.size()) Display::FillRun(screen.subspan(offset), count, value);
        column += count;
      } else {
        if (offset < screen.size()) screen[offset] = b;
        column += 1;
      }
    }
  }
}

void CopyEvenAligned(std::span<const uint8_t> source, std::span<uint8_t> screen, uint16_t target) {
  screen = screen.first(std::min<size_t>(screen.size(), kScreenBytes));
  if (target >= screen.size()) return;
  // The card takes a byte up to an even address, then words, then a last
  // byte; the bytes they leave are the source's in order, which one copy writes.
  const size_t n = std::min(source.size(), screen.size() - target);
  std::copy_n(source.begin(), n, screen.begin() + target);
}

namespace {

constexpr size_t kZeroRecordBytes = 3;  // skip 0, count 0, one pixel of colour 0

// How many bytes from the start are zero: compared a block at a time, since
// a tail can be 64000 bytes long. Most records start with a byte that is
// not zero, so the first few are looked at one by one.
size_t LeadingZeros(std::span<const uint8_t> bytes) {
  static constexpr std::array<uint8_t, 256> kZeros{};
  constexpr size_t kFirstBytes = 16;
  size_t n = 0;
  while (n < bytes.size() && n < kFirstBytes && bytes[n] == 0) ++n;
  if (n < kFirstBytes) return n;
  while (bytes.size() - n >= kZeros.size() &&
         std::memcmp(bytes.data() + n, kZeros.data(), kZeros.size()) == 0) {
    n += kZeros.size();
  }
  while (n < bytes.size() && bytes[n] == 0) ++n;
  return n;
}

// The zero bytes of a buffer's unused tail read as records that each put
// colour 0 on the next pixel. A stretch of k of them (k up to what keeps the
// position below 63999) leaves what one fill of k zero pixels leaves; the
// records are taken in one step, so that a frame that runs on into the tail
// costs a fill, not thousands of record steps.
void SkipZeroRecords(std::span<const uint8_t> buffer, std::span<uint8_t> screen, DeltaEnd& end) {
  const size_t most = static_cast<size_t>(kLastPixel - end.position) * kZeroRecordBytes;
  const std::span<const uint8_t> rest = buffer.subspan(end.read_index);
  const size_t records = LeadingZeros(rest.first(std::min(most, rest.size()))) / kZeroRecordBytes;
  if (records == 0) return;
  const size_t first = std::min<size_t>(end.position, screen.size());
  const size_t last = std::min<size_t>(end.position + records, screen.size());
  std::fill(screen.begin() + static_cast<ptrdiff_t>(first),
            screen.begin() + static_cast<ptrdiff_t>(last), uint8_t{0});
  end.read_index += records * kZeroRecordBytes;
  end.position = static_cast<uint16_t>(end.position + records);
}

}  // namespace

DeltaEnd ApplyDeltaRecords(std::span<const uint8_t> buffer, std::span<uint8_t> screen) {
  screen = screen.first(std::min<size_t>(screen.size(), kScreenBytes));
  DeltaEnd end;
  auto out_of_bytes = [&] {
    end.ran_out = true;
    return end;
  };
  while (end.position < kLastPixel) {
    SkipZeroRecords(buffer, screen, end);
    if (end.position >= kLastPixel) break;
    if (end.read_index >= buffer.size()) return out_of_bytes();
    end.position = static_cast<uint16_t>(end.position + buffer[end.read_index++]);
    if (end.position == kLastPixel) break;
    if (end.read_index >= buffer.size()) return out_of_bytes();
    const uint16_t n = static_cast<uint16_t>(buffer[end.read_index++] + 1);
    const size_t available = std::min<size_t>(n, buffer.size() - end.read_index);
    CopyEvenAligned(buffer.subspan(end.read_index, available), screen, end.position);
    end.read_index += available;
    if (available < n) return out_of_bytes();
    end.position = static_cast<uint16_t>(end.position + n);
  }
  return end;
}

}  // namespace gfx
