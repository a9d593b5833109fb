// Classic four-channel tracker modules (".mod"): the 15-sample form and the
// 31-sample form with its signature at offset 1080. The toolkit reads them
// to convert them into the player's packed module and writes them back out
// so that any tracker can play a packed module.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "sound/module_format.h"

namespace introkit {

namespace format = sound::format;

inline constexpr size_t kModSamples = format::kMaxSamples;
inline constexpr size_t kModRows = format::kRows;
inline constexpr size_t kModChannels = format::kChannels;
inline constexpr size_t kModCellsPerPattern = kModRows * kModChannels;
inline constexpr size_t kModPatternBytes = format::kPatternSize;
inline constexpr size_t kModOrders = format::kOrderListSize;

struct ModSample {
  std::array<uint8_t, format::kSampleNameSize> name{};
  uint8_t finetune = 0;
  uint8_t volume = 0;
  uint16_t loop_start_words = 0;
  uint16_t loop_length_words = 0;
  std::vector<int8_t> data;  // 2 x the length in words, signed 8-bit
};

// One cell as the module stores it: the period (not yet a note), the sample
// number 0..31, the effect number 0..15 and its parameter.
struct ModCell {
  uint16_t period = 0;
  uint8_t sample = 0;
  uint8_t effect = 0;
  uint8_t parameter = 0;
  bool operator==(const ModCell&) const = default;
};

using ModPattern = std::array<ModCell, kModCellsPerPattern>;  // row x 4 + channel

inline ModCell& CellAt(ModPattern& pattern, size_t row, size_t channel) {
  return pattern[row * kModChannels + channel];
}
inline const ModCell& CellAt(const ModPattern& pattern, size_t row, size_t channel) {
  return pattern[row * kModChannels + channel];
}

struct ClassicModule {
  std::array<uint8_t, format::kTitleSize> title{};
  size_t sample_records = kModSamples;  // 15 or 31, as read; written always as 31
  std::array<ModSample, kModSamples> samples;
  uint8_t song_length = 1;
  uint8_t restart = 0;
  std::array<uint8_t, kModOrders> orders{};
  std::vector<ModPattern> patterns;
};

struct ModReadResult {
  std::optional<ClassicModule> module;
  std::string error;                  // why the bytes are refused, when `module` is empty
  std::vector<std::string> warnings;  // what was read in a way the file did not quite state
};

// Reads either form. Refuses, with a message, bytes that are not a classic
// module, and modules for more than four channels. Never reads past the end:
// sample data cut short by the end of the file is completed with silence and
// reported as a warning.
ModReadResult ReadClassicModule(std::span<const uint8_t> bytes);

// The title, the `module.sample_records` sample records (each sample's data
// sized, not filled), song length, restart byte and order list; `offset` is
// left at the first byte after the order list. `bytes` must hold them all.
void ReadHeader(std::span<const uint8_t> bytes, ClassicModule& module, size_t& offset);

// The 31-sample form with the signature "M.K."; as many patterns as the
// module holds.
std::vector<uint8_t> WriteClassicModule(const ClassicModule& module);

// The four bytes of a cell in the classic layout, and back.
std::array<uint8_t, 4> EncodeCell(const ModCell& cell);
ModCell DecodeCell(std::span<const uint8_t, 4> bytes);

// A name field as text: up to its first zero byte.
std::string FieldText(std::span<const uint8_t> field);

}  // namespace introkit
