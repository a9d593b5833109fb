// Packed music members ("4md") for the tests, written over the layout in
// sound/module_format.h: sample records, song length, order list, the
// signature of the 31-sample form, patterns of classic cells, then each
// sample's data packed two nibbles a byte.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "sound/module_format.h"

namespace test_support {

namespace fmt = sound::format;

struct TestSample {
  std::vector<int8_t> data;  // an even number of bytes; quantised to their high nibbles
  uint8_t volume = 64;
  uint16_t loop_start_words = 0;
  uint16_t loop_length_words = 0;
  // Written instead of data.size() / 2 when set (for headers that lie).
  int32_t length_words = -1;
};

using TestPattern = std::array<fmt::Cell, fmt::kRows * fmt::kChannels>;

struct TestModule {
  bool long_form = true;  // 31 sample records and "M.K."
  std::vector<TestSample> samples;
  uint8_t song_length = 1;
  std::array<uint8_t, fmt::kOrderListSize> orders{};
  std::vector<TestPattern> patterns = {TestPattern{}};

  fmt::Cell& At(size_t pattern, size_t row, size_t channel) {
    return patterns[pattern][row * fmt::kChannels + channel];
  }
};

inline void PutBigEndian(std::vector<uint8_t>& out, size_t at, uint16_t value) {
  out[at] = static_cast<uint8_t>(value >> 8);
  out[at + 1] = static_cast<uint8_t>(value);
}

inline std::vector<uint8_t> MusicMember(const TestModule& m) {
  const size_t records = m.long_form ? fmt::kLongFormSamples : fmt::kShortFormSamples;
  std::vector<uint8_t> out(fmt::PatternsOffset(records), 0);
  for (size_t i = 0; i < m.samples.size() && i < records; ++i) {
    const TestSample& s = m.samples[i];
    const size_t at = fmt::kSampleRecordsOffset + i * fmt::kSampleRecordSize;
    const uint32_t words = s.length_words >= 0 ? uint32_t(s.length_words) : s.data.size() / 2;
    PutBigEndian(out, at + fmt::kSampleLengthOffset, static_cast<uint16_t>(words));
    out[at + fmt::kSampleVolumeOffset] = s.volume;
    PutBigEndian(out, at + fmt::kSampleLoopStartOffset, s.loop_start_words);
    PutBigEndian(out, at + fmt::kSampleLoopLengthOffset, s.loop_length_words);
  }
  out[fmt::SongLengthOffset(records)] = m.song_length;
  for (size_t k = 0; k < fmt::kOrderListSize; ++k)
    out[fmt::OrderListOffset(records) + k] = m.orders[k];
  if (m.long_form) {
    const std::string signature = "M.K.";
    std::copy(signature.begin(), signature.end(), out.begin() + fmt::kSignatureOffset);
  }
  for (const TestPattern& pattern : m.patterns) {
    for (const fmt::Cell& cell : pattern) {
      const auto bytes = fmt::EncodeCell(cell);
      out.insert(out.end(), bytes.begin(), bytes.end());
    }
  }
  for (size_t i = 0; i < m.samples.size() && i < records; ++i) {
    const auto& data = m.samples[i].data;
    for (size_t k = 0; k + 1 < data.size(); k += 2)
      out.push_back(fmt::PackPair(data[k], data[k + 1]));
  }
  return out;
}

// `periods` periods of a sine, 32 bytes each, at full 4-bit swing.
inline std::vector<int8_t> SineSample(size_t periods = 1) {
  std::vector<int8_t> data;
  for (size_t i = 0; i < 32 * periods; ++i) {
    const double v = std::sin(2 * M_PI * static_cast<double>(i % 32) / 32.0) * 7.0;
    data.push_back(static_cast<int8_t>(std::lround(v) * 16));
  }
  return data;
}

// One looping sine sample played from row 0 at note 0 (period 428) on
// channel 0, then nothing but the loop: a steady 256 Hz tone.
inline TestModule SineModule() {
  TestModule m;
  TestSample sine{SineSample(), 64, 0, 16};
  m.samples = {sine};
  m.At(0, 0, 0) = fmt::Cell{428, 1, 0, 0};
  return m;
}

}  // namespace test_support
