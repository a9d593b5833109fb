// The packed music module ("4md" member) as data: the layout of a classic
// four-channel tracker module up to the end of its patterns, followed by the
// sample data packed as two 4-bit signed samples per byte (high nibble first).
// The player's loader reads this layout and the toolkit's packer writes it;
// neither needs anything of the machine, so this header stands alone.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace sound::format {

// Multi-byte numbers of the header are big-endian.
inline constexpr size_t kTitleSize = 20;  // not read by the player
inline constexpr size_t kSampleRecordsOffset = kTitleSize;

// One 30-byte sample record; lengths and loop fields are counted in words.
inline constexpr size_t kSampleRecordSize = 30;
inline constexpr size_t kSampleNameSize = 22;  // skipped
inline constexpr size_t kSampleLengthOffset = 22;
inline constexpr size_t kSampleFinetuneOffset = 24;  // ignored
inline constexpr size_t kSampleVolumeOffset = 25;
inline constexpr size_t kSampleLoopStartOffset = 26;
inline constexpr size_t kSampleLoopLengthOffset = 28;

inline constexpr size_t kShortFormSamples = 15;
inline constexpr size_t kLongFormSamples = 31;
inline constexpr size_t kMaxSamples = kLongFormSamples;

// The four bytes that say "31 sample records" stand here; in the 15-sample
// form the patterns already lie at this offset.
inline constexpr size_t kSignatureOffset = 1080;
inline constexpr size_t kSignatureSize = 4;
inline constexpr std::array<std::string_view, 3> kLongFormSignatures = {"M.K.", "FLT4", "FLT8"};

inline constexpr size_t kOrderListSize = 128;

// Offsets that follow the sample records, for a form of `samples` records.
constexpr size_t SongLengthOffset(size_t samples) {
  return kSampleRecordsOffset + samples * kSampleRecordSize;
}
constexpr size_t RestartOffset(size_t samples) { return SongLengthOffset(samples) + 1; }
constexpr size_t OrderListOffset(size_t samples) { return SongLengthOffset(samples) + 2; }
constexpr size_t PatternsOffset(size_t samples) {
  return OrderListOffset(samples) + kOrderListSize +
         (samples == kLongFormSamples ? kSignatureSize : 0);
}
static_assert(PatternsOffset(kLongFormSamples) == 1084);
static_assert(PatternsOffset(kShortFormSamples) == 600);
static_assert(OrderListOffset(kLongFormSamples) + kOrderListSize == kSignatureOffset);

// Patterns: 64 rows of 4 cells of 4 bytes.
inline constexpr size_t kRows = 64;
inline constexpr size_t kChannels = 4;
inline constexpr size_t kCellSize = 4;
inline constexpr size_t kRowSize = kChannels * kCellSize;  // 16
inline constexpr size_t kPatternSize = kRows * kRowSize;   // 1024

// Limits of the player. All patterns share one 64 KiB block; a sample's
// doubled length must fit 16 bits; the order list holds 128 entries.
inline constexpr size_t kMaxPatterns = 63;
inline constexpr size_t kMinSongLength = 1;
inline constexpr size_t kMaxSongLength = kOrderListSize;
inline constexpr uint32_t kMaxSampleWords = 32767;
inline constexpr uint8_t kMaxVolume = 64;
// A doubled loop length below this is stored as "no loop".
inline constexpr uint32_t kMinLoopBytes = 20;

// One cell in the classic layout: period in the low 12 bits of bytes 0-1,
// sample number from the high nibbles of bytes 0 and 2, effect in the low
// nibble of byte 2, parameter in byte 3.
struct Cell {
  uint16_t period = 0;  // 0 = no note
  uint8_t sample = 0;   // 0 = none, 1..31
  uint8_t effect = 0;   // 0..15
  uint8_t parameter = 0;
};

constexpr Cell DecodeCell(const uint8_t* bytes) {
  return Cell{static_cast<uint16_t>(((bytes[0] << 8) | bytes[1]) & 0x0FFF),
              static_cast<uint8_t>((bytes[0] & 0xF0) | (bytes[2] >> 4)),
              static_cast<uint8_t>(bytes[2] & 0x0F), bytes[3]};
}

constexpr std::array<uint8_t, kCellSize> EncodeCell(const Cell& cell) {
  return {static_cast<uint8_t>((cell.sample & 0xF0) | ((cell.period >> 8) & 0x0F)),
          static_cast<uint8_t>(cell.period),
          static_cast<uint8_t>(((cell.sample & 0x0F) << 4) | (cell.effect & 0x0F)), cell.parameter};
}

// The periods of three octaves, ascending. Entry k belongs to note 23 - k:
// note 0 has period 428, note 23 period 113, note -12 period 856.
inline constexpr size_t kNoteCount = 36;
inline constexpr int kLowestNote = -12;
inline constexpr int kHighestNote = 23;
inline constexpr std::array<uint16_t, kNoteCount> PeriodTable = {
    113, 120, 127, 135, 143, 151, 160, 170, 180, 190, 202, 214, 226, 240, 254, 269, 285, 302,
    320, 339, 360, 381, 404, 428, 453, 480, 508, 538, 570, 604, 640, 678, 720, 762, 808, 856};
inline constexpr int8_t NoNote = 127;

constexpr uint16_t PeriodOfNote(int note) { return PeriodTable[kHighestNote - note]; }

// The note of an exact table period by binary search; NoNote for any other.
constexpr int8_t NoteOfPeriod(uint16_t period) {
  if (period == 0) return NoNote;
  int lo = 0, hi = static_cast<int>(kNoteCount) - 1;
  while (hi >= lo) {
    const int mid = (lo + hi) / 2;
    if (period > PeriodTable[mid])
      lo = mid + 1;
    else if (period < PeriodTable[mid])
      hi = mid - 1;
    else
      return static_cast<int8_t>(kHighestNote - mid);
  }
  return NoNote;
}
static_assert(NoteOfPeriod(428) == 0 && NoteOfPeriod(856) == -12 && NoteOfPeriod(113) == 23);

// Packed sample data: a sample of L bytes (2 x its words) is stored in L / 2
// bytes; a nibble v (signed) stands for the 8-bit value v x 16.
constexpr size_t PackedSampleSize(uint32_t words) { return words; }
constexpr int8_t NibbleValue(uint8_t nibble) {
  return static_cast<int8_t>(static_cast<uint8_t>(nibble << 4));
}
// The nibble that stands for a signed 8-bit sample (its high four bits).
constexpr uint8_t NibbleOf(int8_t sample) { return static_cast<uint8_t>(sample) >> 4; }
constexpr uint8_t PackPair(int8_t first, int8_t second) {
  return static_cast<uint8_t>((NibbleOf(first) << 4) | NibbleOf(second));
}
static_assert(NibbleValue(0x3) == 48 && NibbleValue(0xC) == -64 && PackPair(48, -64) == 0x3C);

}  // namespace sound::format
