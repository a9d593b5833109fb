// The `MusicModule` record in its 26-paragraph block: the order list and the
// description of 31 samples, read and written in place in the machine's
// memory. Entry i of the sample arrays describes sample number i + 1.
#pragma once

#include <cstdint>

#include "platform/memory.h"

namespace sound {

inline constexpr uint16_t kMusicModuleParagraphs = 26;
inline constexpr uint32_t kMusicModuleBytes = 410;  // zero-filled before loading
inline constexpr uint8_t kSampleEntries = 31;

// A pattern cell as the loader leaves it: the note as semitones above
// period 428 (-12..23, or NoNote), the sample number, the effect number and
// its parameter. The pattern block holds 64 rows of 4 of them per pattern.
struct NoteCell {
  int8_t note = 127;
  uint8_t sample = 0;
  uint8_t effect = 0;
  uint8_t parameter = 0;

  static NoteCell At(const platform::ConventionalMemory& memory, uint32_t linear) {
    return NoteCell{static_cast<int8_t>(memory.Read8(linear)), memory.Read8(linear + 1),
                    memory.Read8(linear + 2), memory.Read8(linear + 3)};
  }
};

class MusicModule {
 public:
  // Byte offsets of the fields, in their order.
  static constexpr uint32_t kPatternSegment = 0;
  static constexpr uint32_t kSampleSegment = 2;
  static constexpr uint32_t kSampleLength = kSampleSegment + 2 * kSampleEntries;
  static constexpr uint32_t kLoopStart = kSampleLength + 2 * kSampleEntries;
  static constexpr uint32_t kLoopLength = kLoopStart + 2 * kSampleEntries;
  static constexpr uint32_t kSampleVolume = kLoopLength + 2 * kSampleEntries;
  static constexpr uint32_t kSongLength = kSampleVolume + kSampleEntries;
  static constexpr uint32_t kOrderList = kSongLength + 1;
  static_assert(kOrderList + 128 == kMusicModuleBytes);

  MusicModule(platform::ConventionalMemory& memory, uint16_t paragraph)
      : memory_(memory), base_(uint32_t{paragraph} * 16) {}

  uint16_t PatternSegment() const { return Word(kPatternSegment); }
  uint16_t SampleSegment(uint8_t i) const { return Word(kSampleSegment + 2u * i); }
  uint16_t SampleLength(uint8_t i) const { return Word(kSampleLength + 2u * i); }
  uint16_t LoopStart(uint8_t i) const { return Word(kLoopStart + 2u * i); }
  uint16_t LoopLength(uint8_t i) const { return Word(kLoopLength + 2u * i); }
  uint8_t SampleVolume(uint8_t i) const { return memory_.Read8(base_ + kSampleVolume + i); }
  uint8_t SongLength() const { return memory_.Read8(base_ + kSongLength); }
  uint8_t OrderList(uint8_t k) const { return memory_.Read8(base_ + kOrderList + k); }

  void SetPatternSegment(uint16_t v) { SetWord(kPatternSegment, v); }
  void SetSampleSegment(uint8_t i, uint16_t v) { SetWord(kSampleSegment + 2u * i, v); }
  void SetSampleLength(uint8_t i, uint16_t v) { SetWord(kSampleLength + 2u * i, v); }
  void SetLoopStart(uint8_t i, uint16_t v) { SetWord(kLoopStart + 2u * i, v); }
  void SetLoopLength(uint8_t i, uint16_t v) { SetWord(kLoopLength + 2u * i, v); }
  void SetSampleVolume(uint8_t i, uint8_t v) { memory_.Write8(base_ + kSampleVolume + i, v); }
  void SetSongLength(uint8_t v) { memory_.Write8(base_ + kSongLength, v); }
  void SetOrderList(uint8_t k, uint8_t v) { memory_.Write8(base_ + kOrderList + k, v); }

  uint32_t linear() const { return base_; }

 private:
  uint16_t Word(uint32_t offset) const { return memory_.Read16(base_ + offset); }
  void SetWord(uint32_t offset, uint16_t v) { memory_.Write16(base_ + offset, v); }

  platform::ConventionalMemory& memory_;
  uint32_t base_;
};

}  // namespace sound
