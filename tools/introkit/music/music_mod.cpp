/*
 * Reads classic module files into a ClassicModule and writes them back. Reading goes strictly
 * forward: the signature decides the form, then the header, the patterns and the sample data are
 * taken in turn, with one offset passed along. The header fixes the sizes that the later steps
 * rely on: the orders give the number of patterns, and each sample's buffer is already as long as
 * its data should be. Writing follows the same order but produces the 31-sample form only.
 */
#include "music/music_mod.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace introkit {
namespace {

constexpr size_t kTitleBytes = format::kTitleSize;
constexpr size_t kRecordBytes = format::kSampleRecordSize;
constexpr size_t kNameBytes = format::kSampleNameSize;
constexpr size_t kSignatureOffset = format::kSignatureOffset;
constexpr size_t kSignatureBytes = format::kSignatureSize;
constexpr uint8_t kMaxVolume = format::kMaxVolume;

// Signatures of the 31-sample form with four channels.
constexpr std::array<std::string_view, 6> kFourChannelSignatures = {"M.K.", "M!K!", "M&K!",
                                                                    "FLT4", "4CHN", "N.T."};

// With neither member set the text is no known signature, and ReadClassicModule goes on to try the
// 15-sample form.
struct Signature {
  bool four_channels = false;
  int other_channels = 0;  // a signature of a module for this many channels, else 0
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Needs all four characters, since it indexes them directly. "6CHN" gives 6 channels, "16CH" gives
// 16 and "TDZ2" gives 2.
Signature ClassifySignature(std::string_view s) {
  Signature result;
  if (std::find(kFourChannelSignatures.begin(), kFourChannelSignatures.end(), s) !=
      kFourChannelSignatures.end()) {
    result.four_channels = true;
  } else if (s == "FLT8" || s == "OCTA" || s == "CD81") {
    result.other_channels = 8;
  } else if (IsDigit(s[0]) && s.substr(1) == "CHN") {
    result.other_channels = s[0] - '0';
  } else if (IsDigit(s[0]) && IsDigit(s[1]) && s.substr(2) == "CH") {
    result.other_channels = (s[0] - '0') * 10 + (s[1] - '0');
  } else if (s.substr(0, 3) == "TDZ" && IsDigit(s[3])) {
    result.other_channels = s[3] - '0';
  }
  // Spellings that are not in the table but come to four, such as "TDZ4" or "04CH", count as
  // four-channel modules too.
  if (result.other_channels == 4) result = {true, 0};
  return result;
}

// High byte first: 0x01 0x2C reads as 300.
uint16_t BigEndian16(std::span<const uint8_t> bytes, size_t offset) {
  return static_cast<uint16_t>((bytes[offset] << 8) | bytes[offset + 1]);
}

void PutBigEndian16(std::vector<uint8_t>& out, uint16_t value) {
  out.push_back(static_cast<uint8_t>(value >> 8));
  out.push_back(static_cast<uint8_t>(value));
}

}  // namespace

// Does no bounds checks: the caller makes sure that the bytes cover the header and sets
// module.sample_records first. The offset ends just behind the order list, which is where the
// signature stands in the 31-sample form.
void ReadHeader(std::span<const uint8_t> bytes, ClassicModule& module, size_t& offset) {
  std::copy_n(bytes.begin(), kTitleBytes, module.title.begin());
  offset = kTitleBytes;
  for (size_t i = 0; i < module.sample_records; ++i, offset += kRecordBytes) {
    ModSample& sample = module.samples[i];
    std::copy_n(bytes.begin() + offset, kNameBytes, sample.name.begin());
    // The length is in words and is widened before doubling, so 40000 words give 80000 bytes
    // instead of wrapping at 16 bits. The buffer starts as zeros, and its size tells
    // ReadSampleData how much to read.
    sample.data.resize(size_t{BigEndian16(bytes, offset + format::kSampleLengthOffset)} * 2);
    sample.finetune = bytes[offset + format::kSampleFinetuneOffset];
    sample.volume = bytes[offset + format::kSampleVolumeOffset];
    sample.loop_start_words = BigEndian16(bytes, offset + format::kSampleLoopStartOffset);
    sample.loop_length_words = BigEndian16(bytes, offset + format::kSampleLoopLengthOffset);
  }
  module.song_length = bytes[offset];
  module.restart = bytes[offset + 1];
  std::copy_n(bytes.begin() + offset + 2, kModOrders, module.orders.begin());
  offset += 2 + kModOrders;
}

namespace {

// Why a header read as the 15-sample form cannot be one, or "".
std::string FifteenSampleProblem(const ClassicModule& module) {
  // With no signature to go by, these ranges are the only sign that the bytes are a module at all.
  if (module.song_length == 0 || module.song_length > kModOrders)
    return "song length " + std::to_string(module.song_length) + " is not 1..128";
  for (size_t i = 0; i < module.sample_records; ++i) {
    if (module.samples[i].volume > kMaxVolume)
      return "sample " + std::to_string(i + 1) + " has volume " +
             std::to_string(module.samples[i].volume);
  }
  // Checks the whole order list, including the entries behind the song length.
  for (uint8_t order : module.orders) {
    if (order >= kModOrders) return "the order list names pattern " + std::to_string(order);
  }
  return "";
}

// Keeps the range of orders non-empty and inside the list whatever the length byte says: 0 counts
// as 1 and 200 as 128. The stored song_length is not changed.
size_t PlayedOrders(const ClassicModule& module) {
  return std::clamp<size_t>(module.song_length, 1, kModOrders);
}

// Reads the patterns from `offset`. Orders behind the song length that name
// patterns the file does not hold are set to 0 (the file cannot play them).
bool ReadPatterns(std::span<const uint8_t> bytes, size_t& offset, ModReadResult& result) {
  ClassicModule& module = *result.module;
  // The file states no pattern count, so it is the highest number in the list plus one: orders 0,
  // 2, 1 mean three patterns.
  const size_t all = 1 + *std::max_element(module.orders.begin(), module.orders.end());
  const size_t played =
      1 + *std::max_element(module.orders.begin(), module.orders.begin() + PlayedOrders(module));
  // The offset must not be past the end, or this subtraction would wrap. A pattern that is only
  // partly there is not counted.
  const size_t available = (bytes.size() - offset) / kModPatternBytes;
  size_t count = all;
  if (available < all) {
    if (available < played) {
      result.error = "the file ends inside the patterns (it holds " + std::to_string(available) +
                     " of the " + std::to_string(played) + " that the song plays)";
      return false;
    }
    // Say the list names patterns up to 9, the played part up to 4, and there is room for 7. Then
    // 5 are read, later orders of 5 or more become 0, and the sample data is taken from right
    // behind pattern 4.
    count = played;
    for (size_t i = PlayedOrders(module); i < kModOrders; ++i) {
      if (module.orders[i] >= count) module.orders[i] = 0;
    }
    result.warnings.push_back("order entries behind the song length name patterns the file " +
                              std::string("does not hold; they are set to 0"));
  }
  module.patterns.resize(count);
  for (ModPattern& pattern : module.patterns) {
    for (ModCell& cell : pattern) {
      // The count never exceeds what is available, so these four bytes are inside the file.
      cell = DecodeCell(std::span<const uint8_t, 4>(bytes.data() + offset, 4));
      offset += 4;
    }
  }
  return true;
}

// The samples lie back to back in record order, so each one starts where the one before it ended.
// Slots without data take nothing and give no warning.
void ReadSampleData(std::span<const uint8_t> bytes, size_t offset, ModReadResult& result) {
  for (size_t i = 0; i < kModSamples; ++i) {
    std::vector<int8_t>& data = result.module->samples[i].data;
    // The offset never passes the end. If 600 bytes are left for a sample of 1000, 600 are copied
    // and 400 stay zero; every later sample with a length then gets nothing and a warning of its
    // own.
    const size_t present = std::min(data.size(), bytes.size() - offset);
    if (present > 0) std::memcpy(data.data(), bytes.data() + offset, present);
    offset += present;
    if (present < data.size()) {
      result.warnings.push_back("sample " + std::to_string(i + 1) + ": the file ends " +
                                std::to_string(data.size() - present) +
                                " bytes before its data does; the rest is silence");
    }
  }
}

}  // namespace

// The bit layout belongs to the format code; this and DecodeCell only carry the four fields
// across.
std::array<uint8_t, 4> EncodeCell(const ModCell& cell) {
  return format::EncodeCell({cell.period, cell.sample, cell.effect, cell.parameter});
}

ModCell DecodeCell(std::span<const uint8_t, 4> bytes) {
  const format::Cell cell = format::DecodeCell(bytes.data());
  return {cell.period, cell.sample, cell.effect, cell.parameter};
}

// A field without a zero byte is taken at its full length. The bytes are passed on as they are,
// control characters included.
std::string FieldText(std::span<const uint8_t> field) {
  std::string text;
  for (uint8_t c : field) {
    if (c == 0) break;
    text.push_back(static_cast<char>(c));
  }
  return text;
}

ModReadResult ReadClassicModule(std::span<const uint8_t> bytes) {
  ModReadResult result;
  result.module.emplace();
  ClassicModule& module = *result.module;
  size_t offset = 0;
  // A file too short to hold a signature may still be a 15-sample module, so it is not refused
  // here.
  if (bytes.size() >= kSignatureOffset + kSignatureBytes) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()) + kSignatureOffset,
                                kSignatureBytes);
    const Signature signature = ClassifySignature(text);
    // This is tested before the 15-sample form so that a module for another number of channels is
    // refused with its real reason.
    if (signature.other_channels != 0) {
      result.module.reset();
      result.error = "a module for " + std::to_string(signature.other_channels) +
                     " channels (signature \"" + std::string(text) +
                     "\"); the player plays 4 channels";
      return result;
    }
    if (signature.four_channels) {
      ReadHeader(bytes, module, offset);
      // ReadHeader stops in front of the signature; without this step the patterns would be read
      // four bytes early.
      offset += kSignatureBytes;
      if (!ReadPatterns(bytes, offset, result)) {
        // The module is dropped on each failure, so callers can take its presence as success.
        result.module.reset();
        return result;
      }
      ReadSampleData(bytes, offset, result);
      return result;
    }
  }
  // Must be set before ReadHeader, which reads as many records as this says.
  module.sample_records = format::kShortFormSamples;
  const size_t header = format::PatternsOffset(format::kShortFormSamples);
  if (bytes.size() < header) {
    result.module.reset();
    result.error = "not a classic module: " + std::to_string(bytes.size()) +
                   " bytes are shorter than the smallest header";
    return result;
  }
  ReadHeader(bytes, module, offset);
  if (const std::string problem = FifteenSampleProblem(module); !problem.empty()) {
    result.module.reset();
    result.error =
        "not a classic module: no four-channel signature at offset 1080, and as the 15-sample "
        "form its " +
        problem;
    return result;
  }
  if (!ReadPatterns(bytes, offset, result)) {
    result.module.reset();
    return result;
  }
  ReadSampleData(bytes, offset, result);
  return result;
}

// Sample lengths are stored as 16-bit word counts, so an odd last byte is left out (101 bytes
// become 50 words, 100 bytes) and a sample is cut at 65535 words, 131070 bytes.
std::vector<uint8_t> WriteClassicModule(const ClassicModule& module) {
  size_t sample_bytes = 0;
  for (const ModSample& sample : module.samples)
    sample_bytes += std::min<size_t>(sample.data.size() / 2, 0xFFFF) * 2;
  std::vector<uint8_t> out;
  // Room for all of it at once.
  out.reserve(module.title.size() + kModSamples * 30 + 2 + kModOrders + 4 +
              module.patterns.size() * kModPatternBytes + sample_bytes);
  out.insert(out.end(), module.title.begin(), module.title.end());
  for (const ModSample& sample : module.samples) {
    out.insert(out.end(), sample.name.begin(), sample.name.end());
    // This count must match the number of bytes written for the sample at the end; if they
    // differed, a reader would find every later sample in the wrong place.
    PutBigEndian16(out, static_cast<uint16_t>(std::min<size_t>(sample.data.size() / 2, 0xFFFF)));
    out.push_back(sample.finetune);
    out.push_back(sample.volume);
    PutBigEndian16(out, sample.loop_start_words);
    PutBigEndian16(out, sample.loop_length_words);
  }
  out.push_back(module.song_length);
  out.push_back(module.restart);
  // No pattern count is written. A reader takes it from the highest order here, so the sample data
  // is found only when module.patterns holds exactly that many.
  out.insert(out.end(), module.orders.begin(), module.orders.end());
  out.insert(out.end(), {'M', '.', 'K', '.'});
  size_t at = out.size();
  // The space for the patterns is made in one step and filled through `at`, which ends at the new
  // size.
  out.resize(at + module.patterns.size() * kModPatternBytes);
  for (const ModPattern& pattern : module.patterns) {
    for (const ModCell& cell : pattern) {
      const auto bytes = EncodeCell(cell);
      std::copy(bytes.begin(), bytes.end(), out.begin() + static_cast<ptrdiff_t>(at));
      at += bytes.size();
    }
  }
  for (const ModSample& sample : module.samples) {
    const size_t length = std::min<size_t>(sample.data.size() / 2, 0xFFFF) * 2;
    const auto* data = reinterpret_cast<const uint8_t*>(sample.data.data());
    // The signed sample values are written as their raw bytes, the same way ReadSampleData copies
    // them in.
    out.insert(out.end(), data, data + length);
  }
  return out;
}

}  // namespace introkit
