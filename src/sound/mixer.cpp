#include "sound/mixer.h"

#include <algorithm>

#include "platform/memory.h"
#include "sound/music_module.h"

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

inline void ClipEnd(MixVoice& v) {
  if (v.End > v.Sample.size()) v.End = static_cast<uint16_t>(v.Sample.size());
}

// The loop of both mixers. Between two end tests it runs the stretch of
// output bytes whose positions all lie before End, so the inner loop does
// one read, one multiplication, one store or add and one 16.8 advance per
// byte; the length of a stretch is worked out once, not tested per byte.
template <bool kFirstChannel>
void MixLoop(std::span<uint8_t> out, MixVoice& v, int8_t factor) {
  ClipEnd(v);
  const int8_t* sample = v.Sample.data();
  uint8_t* o = out.data();
  const size_t count = out.size();
  size_t i = 0;
  while (i < count) {
    if (v.Position >= v.End && !WrapAtEnd(v)) {
      if (kFirstChannel) std::fill(o + i, o + count, kSilence);
      return;
    }
    // Position and fraction as one 16.8 number; End is at most FFFFh, so
    // the sum never leaves 32 bits.
    const uint32_t step = v.Step;
    uint32_t at = (uint32_t{v.Position} << 8) | v.Fraction;
    size_t n = count - i;
    if (step != 0) {
      const uint32_t reach = ((uint32_t{v.End} << 8) - at + step - 1) / step;
      n = std::min<size_t>(n, reach);
    }
    for (size_t k = 0; k < n; ++k, at += step) {
      const int8_t d = Scaled(sample[at >> 8], factor);
      if (kFirstChannel)
        o[i + k] = static_cast<uint8_t>(d + 128);
      else
        o[i + k] = static_cast<uint8_t>(o[i + k] + d);
    }
    i += n;
    v.Position = static_cast<uint16_t>(at >> 8);  // 16-bit, as the position wraps
    v.Fraction = static_cast<uint8_t>(at);
  }
}

// How many of the next `limit` output bytes read the sample before its
// position reaches End (Position < End on entry): the stretch of MixLoop.
inline size_t StretchLength(const MixVoice& v, size_t limit) {
  if (v.Step == 0) return limit;
  const uint32_t at = (uint32_t{v.Position} << 8) | v.Fraction;
  return std::min<size_t>(((uint32_t{v.End} << 8) - at + v.Step - 1) / v.Step, limit);
}

// All four channels over one stretch, in one pass: each byte becomes
// 128 + d0 + d1 + d2 + d3 in 8-bit arithmetic, which is what channel 0's
// store and the other channels' adds leave in it, without reading the block
// back three times.
inline void FourChannelStretch(uint8_t* out, size_t n, std::array<MixVoice, kChannels>& v,
                               const std::array<int8_t, kChannels>& f) {
  const int8_t *s0 = v[0].Sample.data(), *s1 = v[1].Sample.data(), *s2 = v[2].Sample.data(),
               *s3 = v[3].Sample.data();
  const uint32_t t0 = v[0].Step, t1 = v[1].Step, t2 = v[2].Step, t3 = v[3].Step;
  uint32_t p0 = (uint32_t{v[0].Position} << 8) | v[0].Fraction;
  uint32_t p1 = (uint32_t{v[1].Position} << 8) | v[1].Fraction;
  uint32_t p2 = (uint32_t{v[2].Position} << 8) | v[2].Fraction;
  uint32_t p3 = (uint32_t{v[3].Position} << 8) | v[3].Fraction;
  for (size_t i = 0; i < n; ++i) {
    out[i] = static_cast<uint8_t>(128 + Scaled(s0[p0 >> 8], f[0]) + Scaled(s1[p1 >> 8], f[1]) +
                                  Scaled(s2[p2 >> 8], f[2]) + Scaled(s3[p3 >> 8], f[3]));
    p0 += t0;
    p1 += t1;
    p2 += t2;
    p3 += t3;
  }
  const uint32_t positions[kChannels] = {p0, p1, p2, p3};
  for (uint8_t ch = 0; ch < kChannels; ++ch) {
    v[ch].Position = static_cast<uint16_t>(positions[ch] >> 8);  // 16-bit, as the position wraps
    v[ch].Fraction = static_cast<uint8_t>(positions[ch]);
  }
}

}  // namespace

void MixFirstChannel(std::span<uint8_t> out, MixVoice& v, int8_t factor) {
  MixLoop<true>(out, v, factor);
}

void MixAddChannel(std::span<uint8_t> out, MixVoice& v, int8_t factor) {
  MixLoop<false>(out, v, factor);
}

void MixFourChannels(std::span<uint8_t> block, std::array<MixVoice, kChannels>& voices,
                     const std::array<int8_t, kChannels>& factors) {
  for (MixVoice& v : voices) ClipEnd(v);
  std::array<bool, kChannels> sounding{true, true, true, true};
  size_t i = 0;
  while (i < block.size()) {
    // The stretch that no sounding channel's end interrupts.
    size_t n = block.size() - i;
    for (uint8_t ch = 0; ch < kChannels; ++ch) {
      MixVoice& v = voices[ch];
      if (!sounding[ch]) continue;
      if (v.Position >= v.End && !WrapAtEnd(v)) {
        sounding[ch] = false;
        continue;
      }
      n = StretchLength(v, n);
    }
    const std::span<uint8_t> stretch = block.subspan(i, n);
    if (sounding[0] && sounding[1] && sounding[2] && sounding[3]) {
      FourChannelStretch(stretch.data(), n, voices, factors);
    } else {
      if (sounding[0])
        MixFirstChannel(stretch, voices[0], factors[0]);
      else
        std::fill(stretch.begin(), stretch.end(), kSilence);
      for (uint8_t ch = 1; ch < kChannels; ++ch) {
        if (sounding[ch]) MixAddChannel(stretch, voices[ch], factors[ch]);
      }
    }
    i += n;
  }
}

namespace {

// The sample block a channel plays: the entry of the module whose data
// block it names, as long as that entry's length; nothing for any other
// segment.
std::span<const int8_t> SampleBlock(platform::ConventionalMemory& memory, uint16_t module,
                                    uint16_t segment) {
  if (segment == 0) return {};
  const MusicModule record(memory, module);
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
  if (!channels[0].Muted && !channels[1].Muted && !channels[2].Muted && !channels[3].Muted) {
    std::array<MixVoice, kChannels> voices;
    std::array<int8_t, kChannels> factors;
    for (uint8_t ch = 0; ch < kChannels; ++ch) {
      const ChannelState& c = channels[ch];
      voices[ch] = VoiceOf(c, SampleBlock(memory, module, c.PlayingSegment));
      factors[ch] = VolumeFactor(c.Volume, master_volume);
    }
    MixFourChannels(block, voices, factors);
    for (uint8_t ch = 0; ch < kChannels; ++ch) StoreBack(channels[ch], voices[ch]);
    return;
  }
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
