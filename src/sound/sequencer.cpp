/*
 * Turns pattern rows into the sample, step and volume that each channel plays. `SequencerTick`
 * counts down the ticks of a row: at zero `ProcessRow` reads the four cells and moves the song
 * position on, and on the other ticks `TickEffects` carries on the slides which the row left in
 * the channels. `BuildStepTable` must run for the output rate before notes are played, since both
 * the table and the constant for slid periods depend on it.
 */
#include "sound/sequencer.h"

#include <algorithm>
#include <cmath>

#include "platform/memory.h"
#include "runtime/config.h"
#include "sound/music_module.h"

namespace sound {

namespace {
constexpr uint16_t kResetStep = 0x2000;
constexpr uint16_t kPatternMask = static_cast<uint16_t>(format::kPatternSize - 1);
constexpr uint8_t kPortamentoEffect = 3;

}  // namespace

void Sequencer::BuildStepTable(uint16_t rate) {
  // The step of note 0 in 1/256 of a sample byte, so that it plays 8192 bytes a second at any
  // rate. At 16393 Hz x is about 127.93 and the table gets 128, half a byte per output sample.
  const double x = 8192.0 * 256.0 / rate;
  for (size_t i = 0; i < format::kNoteCount; ++i)
    StepTable[i] = static_cast<uint16_t>(std::lround(NoteRatioTable[i] * x));
  Song.PeriodStepConstant = static_cast<uint32_t>(std::lround(x * 428));
}

uint16_t Sequencer::StepForPeriod(uint16_t period) const {
  // The smallest divisor whose quotient fits 16 bits. At 8196 Hz the constant is 109515, so the
  // limit is 2 and the largest step 54757; a period of 1 would overflow.
  const uint32_t lowest = Song.PeriodStepConstant / 0x10000 + 1;
  return static_cast<uint16_t>(Song.PeriodStepConstant / std::max<uint32_t>(period, lowest));
}

// An `End` of 0 is what silences a channel here. Mute flags, volumes and periods keep their
// values.
void Sequencer::ResetChannels() {
  for (ChannelState& channel : Channels) {
    channel.Step = kResetStep;
    channel.SlideSpeed = 0;
    channel.End = 0;
    channel.LoopStart = 0;
    channel.LoopLength = 0;
    channel.TargetPeriod = 0;
    channel.PortamentoActive = 0;
    channel.SlideActive = 0;
  }
}

void Sequencer::MuteAllChannels() {
  for (uint8_t ch = 0; ch < kChannels; ++ch) MuteChannel(ch);
}

void Sequencer::UnmuteAllChannels() {
  for (uint8_t ch = 0; ch < kChannels; ++ch) UnmuteChannel(ch);
}

void Sequencer::ResetForOutput() {
  Song.Speed = 255;
  ResetChannels();
  HaltSequencer();
}

void Sequencer::PlayMusic(uint16_t module) {
  if (!config_.SoundBlaster()) return;
  MuteAllChannels();
  Song.CurrentModule = module;
  Song.Speed = 6;
  // With a countdown of 1 the very next tick processes the first row.
  Song.TickCountdown = 1;
  Song.OrderPosition = 0;
  const MusicModule record(memory_, module);
  Song.RowOffset = static_cast<uint16_t>(record.OrderList(0) * format::kPatternSize);
  ResumeSequencer();
  // With the music switched off the song still advances, but its channels stay muted.
  if (config_.MusicOff() == 0) UnmuteAllChannels();
}

void Sequencer::SequencerTick() {
  if (Song.SequencerHalted) return;
  if (--Song.TickCountdown == 0) {
    ProcessRow();
    // Reloaded after the row, so a speed set in the row already governs its own length. Speed 6
    // gives one row tick and five effect ticks; speed 0 wraps the 8-bit countdown and lasts 256
    // ticks.
    Song.TickCountdown = Song.Speed;
  } else {
    TickEffects();
  }
}

void Sequencer::ProcessRow() {
  // A volume slide lasts for one row only, so it is cleared before the cells can set a new one.
  for (ChannelState& channel : Channels) channel.VolumeSlide = 0;
  Song.BreakPending = 0;
  const MusicModule record(memory_, Song.CurrentModule);
  const uint32_t row = uint32_t{record.PatternSegment()} * 16 + Song.RowOffset;
  for (uint8_t ch = 0; ch < kChannels; ++ch) {
    ProcessCell(Channels[ch], NoteCell::At(memory_, row + ch * format::kCellSize));
  }
  Song.RowOffset = static_cast<uint16_t>(Song.RowOffset + format::kRowSize);
  // A break drops the row part of the offset, so the test below sees a finished pattern: 2112
  // becomes 2048. After the last row the offset is already a multiple of 1024 and nothing changes.
  if (Song.BreakPending) Song.RowOffset &= static_cast<uint16_t>(~kPatternMask);
  if ((Song.RowOffset & kPatternMask) == 0) {
    ++Song.OrderPosition;
    if (Song.OrderPosition >= record.SongLength()) Song.OrderPosition = 0;
    Song.RowOffset =
        static_cast<uint16_t>(record.OrderList(Song.OrderPosition) * format::kPatternSize);
  }
}

// Only looks ahead: `RowOffset` already points to the next row once `ProcessRow` has returned.
bool Sequencer::NextRowSetsSpeed() const {
  const MusicModule record(memory_, Song.CurrentModule);
  const uint32_t row = uint32_t{record.PatternSegment()} * 16 + Song.RowOffset;
  for (uint8_t ch = 0; ch < kChannels; ++ch) {
    const NoteCell cell = NoteCell::At(memory_, row + ch * format::kCellSize);
    if (kEffectTable[cell.effect & 0x0F] == RowEffect::kSetSpeed) return true;
  }
  return false;
}

// The effect comes last so that a set volume overrides the volume which `StartSample` takes from
// the module.
void Sequencer::ProcessCell(ChannelState& channel, const NoteCell& cell) {
  const int8_t note = cell.note;
  const uint8_t effect = cell.effect & 0x0F;
  channel.PortamentoActive = 0;
  channel.SlideActive = 0;
  // The loader writes only -12..23 or NoNote; anything else starts no note.
  if (note >= format::kLowestNote && note <= format::kHighestNote) {
    const uint16_t period = format::PeriodOfNote(note);
    if (effect == kPortamentoEffect) {
      // The note becomes the goal of the slide, and the channel keeps sounding at its present
      // step.
      channel.TargetPeriod = period;
    } else {
      channel.Step = StepTable[note - format::kLowestNote];
      channel.Period = period;
    }
  }
  if (cell.sample != 0) StartSample(channel, cell.sample);
  ApplyRowEffect(channel, effect, cell.parameter);
}

// Samples are numbered from 1; the caller filters out 0, which would wrap to index 255.
void Sequencer::StartSample(ChannelState& channel, uint8_t sample) {
  channel.Position = 0;
  // A number beyond the 31 entries has no data: it plays nothing, like a
  // sample of length 0, and reads nothing past the module record.
  if (sample > kSampleEntries) {
    channel.PlayingSegment = 0;
    channel.End = 0;
    channel.LoopStart = 0;
    channel.LoopLength = 0;
    channel.Volume = 0;
    return;
  }
  const MusicModule record(memory_, Song.CurrentModule);
  const uint8_t i = static_cast<uint8_t>(sample - 1);
  channel.PlayingSegment = record.SampleSegment(i);
  channel.End = record.SampleLength(i);
  channel.LoopStart = record.LoopStart(i);
  channel.LoopLength = record.LoopLength(i);
  channel.Volume = record.SampleVolume(i);
}

void Sequencer::SetVolumeSlide(ChannelState& channel, uint8_t parameter) {
  // The upper digit wins: 35h slides up by 3, 05h down by 5, and 0 leaves no slide.
  if (parameter >> 4)
    channel.VolumeSlide = static_cast<int8_t>(parameter >> 4);
  else
    channel.VolumeSlide = static_cast<int8_t>(-(parameter & 0x0F));
}

void Sequencer::ApplyRowEffect(ChannelState& channel, uint8_t effect, uint8_t p) {
  // `effect` must be 0..15 to index the table; `ProcessCell` masks it.
  switch (kEffectTable[effect]) {
    case RowEffect::kNothing:
      break;
    case RowEffect::kSlideDown:
      // Down refers to the period, so the pitch rises. The row's own tick does not move it: at
      // speed 6 a parameter of 2 changes the period by 10.
      channel.SlideSpeed = static_cast<int16_t>(-p);
      channel.SlideActive = 1;
      break;
    case RowEffect::kSlideUp:
      channel.SlideSpeed = p;
      channel.SlideActive = 1;
      break;
    case RowEffect::kTonePortamento:
      channel.PortamentoActive = 1;
      if (p != 0) channel.SlideSpeed = p;
      break;
    case RowEffect::kPortamentoAndSlide:
      channel.PortamentoActive = 1;
      SetVolumeSlide(channel, p);
      break;
    case RowEffect::kVolumeSlide:
      SetVolumeSlide(channel, p);
      break;
    case RowEffect::kPositionJump:
      Song.BreakPending = 1;
      // `ProcessRow` adds 1 when it handles the break, which gives entry p; for p = 0 the 255
      // wraps round to 0.
      Song.OrderPosition = static_cast<uint8_t>(p - 1);
      break;
    case RowEffect::kSetVolume:
      channel.Volume = p;
      break;
    case RowEffect::kPatternBreak:
      Song.BreakPending = 1;
      break;
    case RowEffect::kSetSpeed:
      Song.Speed = p;
      break;
  }
}

void Sequencer::MovePortamento(ChannelState& channel) {
  uint16_t p = channel.Period;
  const uint16_t t = channel.TargetPeriod;
  const uint16_t s = static_cast<uint16_t>(channel.SlideSpeed);
  if (p < t) {
    p = static_cast<uint16_t>(p + s);
    if (static_cast<int16_t>(p) > static_cast<int16_t>(t)) p = t;
  } else {
    p = static_cast<uint16_t>(p - s);
    // The signed comparison catches a step below zero: period 3 less 5 is 65534, read as -2, and
    // so stops at the target. A period already at the target also stays there.
    if (static_cast<int16_t>(p) < static_cast<int16_t>(t)) p = t;
  }
  channel.Period = p;
  channel.Step = StepForPeriod(p);
}

void Sequencer::SlideVolume(ChannelState& channel) {
  if (channel.VolumeSlide == 0) return;
  const uint8_t volume = static_cast<uint8_t>(channel.Volume + channel.VolumeSlide);
  // The unsigned sum covers both ends: 2 - 5 becomes 253, which is over the maximum, and the
  // slide's sign then selects 0.
  if (volume > format::kMaxVolume)
    channel.Volume = channel.VolumeSlide > 0 ? format::kMaxVolume : 0;
  else
    channel.Volume = volume;
}

void Sequencer::TickEffects() {
  for (ChannelState& channel : Channels) {
    // `ProcessCell` clears both flags and an effect sets at most one, so the two slides never
    // compete; a volume slide can accompany the portamento.
    if (channel.PortamentoActive) {
      MovePortamento(channel);
    } else if (channel.SlideActive) {
      channel.Period = static_cast<uint16_t>(channel.Period + channel.SlideSpeed);
      channel.Step = StepForPeriod(channel.Period);
    }
    SlideVolume(channel);
  }
}

}  // namespace sound
