#include "sound/mixer.h"

#include <algorithm>

#include "platform/memory.h"
#include "sound/module_record.h"

namespace sound {

namespace {

constexpr uint8_t kSilence = 0x80;

// Step 1 of the loops: at End the channel wraps to its loop or finishes.
// End and the loop are cut at the sample block's size, so that a loop that
// reaches past it (or wraps 16 bits) neither reads outside nor spins.
// Returns false when the channel has finished.
inline bool WrapAtEnd(MixVoice& v) {
  const uint32_t size = static_cast<uint32_t>(v.Sample.size());
  while (v.Position >= v.End) {
    v.Position = v.LoopStart;
    const uint32_t loop_end = std::min<uint32_t>(uint32_t{v.LoopStart} + v.LoopLength, size);
    if (v.LoopLength == 0 || loop_end <= v.LoopStart) {
      v.End = 0;
      return false;
    }
    v.End = static_cast<uint16_t>(loop_end);
  }
  return true;
}

inline int8_t Scaled(int8_t sample, int8_t factor) {
  return static_cast<int8_t>(static_cast<int16_t>(sample * factor) >> 8);
}

inline void Advance(MixVoice& v) {
  const uint16_t fraction = static_cast<uint16_t>(v.Fraction + (v.Step & 0xFF));
  v.Fraction = static_cast<uint8_t>(fraction);
  v.Position = static_cast<uint16_t>(v.Position + (v.Step >> 8) + (fraction >> 8));
}

inline void ClipEnd(MixVoice& v) {
  if (v.End > v.Sample.size()) v.End = static_cast<uint16_t>(v.Sample.size());
}

}  // namespace

void MixFirstChannel(std::span<uint8_t> out, MixVoice& v, int8_t factor) {
  ClipEnd(v);
  const int8_t* sample = v.Sample.data();
  for (size_t i = 0; i < out.size(); ++i) {
    if (v.Position >= v.End && !WrapAtEnd(v)) {
      std::fill(out.begin() + static_cast<ptrdiff_t>(i), out.end(), kSilence);
      return;
    }
    out[i] = static_cast<uint8_t>(Scaled(sample[v.Position], factor) + 128);
    Advance(v);
  }
}

void MixAddChannel(std::span<uint8_t> out, MixVoice& v, int8_t factor) {
  ClipEnd(v);
  const int8_t* sample = v.Sample.data();
  for (size_t i = 0; i < out.size(); ++i) {
    if (v.Position >= v.End && !WrapAtEnd(v)) return;
    out[i] = static_cast<uint8_t>(out[i] + Scaled(sample[v.Position], factor));
    Advance(v);
  }
}

namespace {

// The sample block a channel plays: the entry of the module whose data
// block it names, as long as that entry's length; nothing for any other
// segment.
std::span<const int8_t> SampleBlock(platform::ConventionalMemory& memory, uint16_t module,
                                    uint16_t segment) {
  if (segment == 0) return {};
  const ModuleRecord record(memory, module);
  for (uint8_t i = 0; i < kSampleEntries; ++i) {
    if (record.SampleSegment(i) != segment) continue;
    const auto bytes = memory.Bytes(uint32_t{segment} * 16, record.SampleLength(i));
    return {reinterpret_cast<const int8_t*>(bytes.data()), bytes.size()};
  }
  return {};
}

MixVoice VoiceOf(const ChannelState& c, std::span<const int8_t> sample) {
  return MixVoice{sample, c.Position, c.Fraction, c.Step, c.End, c.LoopStart, c.LoopLength};
}

void StoreBack(ChannelState& c, const MixVoice& v) {
  c.Position = v.Position;
  c.Fraction = v.Fraction;
  c.End = v.End;
}

}  // namespace

void MixChannels(std::array<ChannelState, kChannels>& channels, uint8_t master_volume,
                 platform::ConventionalMemory& memory, uint16_t module, std::span<uint8_t> block) {
  for (uint8_t ch = 0; ch < kChannels; ++ch) {
    ChannelState& c = channels[ch];
    if (c.Muted) {
      // The note is dropped; channel 0 still writes the whole block.
      if (ch == 0) {
        MixVoice silent;
        MixFirstChannel(block, silent, 0);
      }
      c.Position = 0;
      c.End = 0;
      continue;
    }
    MixVoice voice = VoiceOf(c, SampleBlock(memory, module, c.PlayingSegment));
    const int8_t factor = VolumeFactor(c.Volume, master_volume);
    if (ch == 0)
      MixFirstChannel(block, voice, factor);
    else
      MixAddChannel(block, voice, factor);
    StoreBack(c, voice);
  }
}

}  // namespace sound
