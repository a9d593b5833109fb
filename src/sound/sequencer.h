// The music sequencer: the song position, one pattern row at a time, the
// per-tick slides of the effects it knows, and in each channel's
// `ChannelState` what the mixer needs (sample block, position, step,
// volume). One tick is one mixed block; `MixBlock` runs `SequencerTick`.
#pragma once

#include <array>
#include <cstdint>

#include "sound/module_format.h"

namespace platform {
class ConventionalMemory;
}
namespace runtime {
struct Config;
}

namespace sound {

struct NoteCell;
inline constexpr uint8_t kChannels = 4;

struct ChannelState {
  uint16_t Muted = 0;
  uint16_t Position = 0;        // byte offset in the sample block
  uint16_t PlayingSegment = 0;  // paragraph of the sample block
  uint8_t Volume = 0;
  int8_t VolumeSlide = 0;
  int16_t SlideSpeed = 0;
  uint16_t LoopStart = 0;
  uint16_t LoopLength = 0;  // 0: the sample stops at End
  uint8_t Fraction = 0;     // in 1/256
  uint16_t Step = 0;        // 8.8 fixed point
  uint16_t Period = 0;
  uint16_t End = 0;  // 0: silent
  uint8_t SlideActive = 0;
  uint8_t PortamentoActive = 0;
  uint16_t TargetPeriod = 0;
};

struct SongState {
  uint8_t SequencerHalted = 0;
  uint32_t PeriodStepConstant = 0;  // K: step = K div period
  uint16_t CurrentModule = 0;
  uint16_t RowOffset = 0;  // pattern x 1024 + row x 16
  uint8_t OrderPosition = 0;
  uint8_t TickCountdown = 0;
  uint8_t Speed = 0;
  uint8_t BreakPending = 0;
};

// The playing-rate ratio of each note -12..23 against note 0 (period 428).
inline constexpr std::array<double, 12> kSemitoneRatios = {
    1.000, 1.059, 1.122, 1.189, 1.260, 1.335, 1.414, 1.498, 1.587, 1.682, 1.782, 1.888};
constexpr double NoteRatio(int note) {
  const int octave = note < 0 ? -1 : note / 12;
  const int k = note - 12 * octave;
  const double scale = octave < 0 ? 0.5 : (octave == 0 ? 1.0 : 2.0);
  return kSemitoneRatios[k] * scale;
}

constexpr std::array<double, format::kNoteCount> MakeNoteRatioTable() {
  std::array<double, format::kNoteCount> table{};
  for (int n = format::kLowestNote; n <= format::kHighestNote; ++n)
    table[n - format::kLowestNote] = NoteRatio(n);
  return table;
}
inline constexpr std::array<double, format::kNoteCount> NoteRatioTable = MakeNoteRatioTable();

// What the row does for each effect number; the later ticks of the row
// follow from the flags and the volume slide the row leaves.
enum class RowEffect : uint8_t {
  kNothing,
  kSlideDown,           // 1: SlideSpeed = -p
  kSlideUp,             // 2: SlideSpeed = p
  kTonePortamento,      // 3: p (if not 0) the speed
  kPortamentoAndSlide,  // 5: portamento with the last speed, volume slide from p
  kVolumeSlide,         // 10
  kPositionJump,        // 11: continue at order entry p
  kSetVolume,           // 12: not limited to 64
  kPatternBreak,        // 13: continue at the next order entry
  kSetSpeed,            // 15: whatever its value
};
inline constexpr std::array<RowEffect, 16> kEffectTable = {
    RowEffect::kNothing,        RowEffect::kSlideDown,    RowEffect::kSlideUp,
    RowEffect::kTonePortamento, RowEffect::kNothing,      RowEffect::kPortamentoAndSlide,
    RowEffect::kNothing,        RowEffect::kNothing,      RowEffect::kNothing,
    RowEffect::kNothing,        RowEffect::kVolumeSlide,  RowEffect::kPositionJump,
    RowEffect::kSetVolume,      RowEffect::kPatternBreak, RowEffect::kNothing,
    RowEffect::kSetSpeed};

class Sequencer {
 public:
  Sequencer(platform::ConventionalMemory& memory, const runtime::Config& config)
      : memory_(memory), config_(config) {}

  void BuildStepTable(uint16_t rate);
  void ResetChannels();
  void HaltSequencer() { Song.SequencerHalted = 1; }
  void ResumeSequencer() { Song.SequencerHalted = 0; }
  // The song stopped and every channel silent, as the music output leaves
  // them when it starts (and the offline renderer before its song).
  void ResetForOutput();
  void PlayMusic(uint16_t module);
  void SequencerTick();
  void ProcessRow();
  void TickEffects();
  // Whether the row that `ProcessRow` would process next sets the speed
  // (then it plays the same whatever the speed it is entered with).
  bool NextRowSetsSpeed() const;

  void MuteChannel(uint8_t channel) { Channels[channel & 3].Muted = 1; }
  void UnmuteChannel(uint8_t channel) { Channels[channel & 3].Muted = 0; }
  void MuteAllChannels();
  void UnmuteAllChannels();

  // K div period for a period changed by a slide. The period is limited
  // from below for the division, so that the quotient is defined and fits 16
  // bits (a slide can carry it to 0 or 1).
  uint16_t StepForPeriod(uint16_t period) const;

  std::array<ChannelState, kChannels> Channels{};
  SongState Song{};
  std::array<uint16_t, format::kNoteCount> StepTable{};  // index note + 12

 private:
  void ProcessCell(ChannelState& channel, const NoteCell& cell);
  void StartSample(ChannelState& channel, uint8_t sample);
  void ApplyRowEffect(ChannelState& channel, uint8_t effect, uint8_t parameter);
  static void SetVolumeSlide(ChannelState& channel, uint8_t parameter);
  static void SlideVolume(ChannelState& channel);
  void MovePortamento(ChannelState& channel);

  platform::ConventionalMemory& memory_;
  const runtime::Config& config_;
};

}  // namespace sound
