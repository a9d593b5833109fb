#include "demo/demo_tune_synth.h"

#include <algorithm>
#include <cstdlib>

namespace introkit::demo {
namespace {

constexpr int32_t kFull = 32767;        // full scale of the working signals
constexpr uint32_t kCycle = 65536;      // one period in phase units
constexpr uint32_t kSampleRate = 8192;  // the rate at which note 0 plays a sample

// Scales a working signal so that its largest magnitude becomes 127.
std::vector<int8_t> Normalise(const std::vector<int32_t>& signal) {
  int32_t peak = 1;
  for (int32_t v : signal) peak = std::max(peak, std::abs(v));
  std::vector<int8_t> out(signal.size());
  for (size_t i = 0; i < signal.size(); ++i) {
    out[i] = static_cast<int8_t>(static_cast<int64_t>(signal[i]) * 127 / peak);
  }
  return out;
}

// A deterministic white noise in -32768..32767 (xorshift32).
class Noise {
 public:
  explicit Noise(uint32_t seed) : state_(seed) {}
  int32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<int32_t>(state_ & 0xFFFF) - 32768;
  }

 private:
  uint32_t state_;
};

// An exponential decay in Q16: each call multiplies the level by `factor` / 65536.
class Decay {
 public:
  explicit Decay(uint32_t factor) : factor_(factor) {}
  int32_t Apply(int32_t value) const { return static_cast<int32_t>(int64_t{value} * level_ >> 16); }
  void Step() { level_ = static_cast<uint32_t>(uint64_t{level_} * factor_ >> 16); }

 private:
  uint32_t factor_;
  uint32_t level_ = 65536;
};

// One looped period (or several) built of harmonics: `harmonics[k]` is the
// weight of harmonic k + 1 in 1/256.
std::vector<int32_t> Harmonics(uint32_t length, uint32_t periods,
                               std::initializer_list<int32_t> harmonics) {
  std::vector<int32_t> signal(length);
  for (uint32_t i = 0; i < length; ++i) {
    int32_t k = 1;
    for (int32_t weight : harmonics) {
      const uint32_t phase = static_cast<uint32_t>(uint64_t{i} * periods * k * kCycle / length);
      signal[i] += FixedSine(phase) * weight / 256;
      ++k;
    }
  }
  return signal;
}

Instrument Looped(std::vector<int8_t> data) {
  Instrument instrument;
  instrument.loop_length = static_cast<uint16_t>(data.size());
  instrument.data = std::move(data);
  return instrument;
}

// Tones of `periods[v]` periods over `length` bytes each, summed; each tone
// carries a little of its second harmonic to sound less bare.
std::vector<int32_t> Chord(uint32_t length, std::initializer_list<uint32_t> periods) {
  std::vector<int32_t> signal(length);
  for (uint32_t count : periods) {
    const std::vector<int32_t> tone = Harmonics(length, count, {256, 64, 24});
    for (uint32_t i = 0; i < length; ++i) signal[i] += tone[i];
  }
  return signal;
}

}  // namespace

int32_t FixedSine(uint32_t phase) {
  const int64_t half = kCycle / 2;
  const int64_t t = phase % half;
  const int64_t product = t * (half - t);
  const int64_t value = 16 * product * kFull / (5 * half * half - 4 * product);
  return static_cast<int32_t>((phase % kCycle) < half ? value : -value);
}

Instrument Kick() {
  constexpr uint32_t kLength = 2048;
  std::vector<int32_t> signal(kLength);
  uint32_t phase = 0;
  int64_t frequency = 170 << 8;  // Hz in 1/256, falling toward 45 Hz
  constexpr int64_t kFloor = 45 << 8;
  Decay decay(65470);
  for (uint32_t i = 0; i < kLength; ++i) {
    signal[i] = decay.Apply(FixedSine(phase));
    phase += static_cast<uint32_t>(frequency * kCycle / 256 / kSampleRate);
    frequency = kFloor + ((frequency - kFloor) * 65140 >> 16);
    decay.Step();
  }
  return {Normalise(signal), 0, 0};
}

Instrument Snare() {
  constexpr uint32_t kLength = 1640;
  std::vector<int32_t> signal(kLength);
  Noise noise(0x5EED1234u);
  Decay tone_decay(65100), noise_decay(65340);
  uint32_t phase = 0;
  for (uint32_t i = 0; i < kLength; ++i) {
    signal[i] = tone_decay.Apply(FixedSine(phase)) / 2 + noise_decay.Apply(noise.Next());
    phase += 190 * kCycle / kSampleRate;
    tone_decay.Step();
    noise_decay.Step();
  }
  return {Normalise(signal), 0, 0};
}

Instrument HiHat() {
  constexpr uint32_t kLength = 400;
  std::vector<int32_t> signal(kLength);
  Noise noise(0xC0FFEEu);
  Decay decay(64600);
  int32_t previous = 0;
  for (uint32_t i = 0; i < kLength; ++i) {
    const int32_t n = noise.Next();
    signal[i] = decay.Apply((n - previous) / 2);
    previous = n;
    decay.Step();
  }
  return {Normalise(signal), 0, 0};
}

Instrument Bass() { return Looped(Normalise(Harmonics(64, 1, {256, 128, 85, 48, 30, 16}))); }

Instrument Lead() { return Looped(Normalise(Harmonics(32, 1, {256, 40, 85, 0, 51, 0, 20}))); }

Instrument MinorChord() { return Looped(Normalise(Chord(320, {10, 12, 15}))); }

Instrument MajorChord() { return Looped(Normalise(Chord(640, {20, 25, 30}))); }

}  // namespace introkit::demo
