/*
 * Builds a WAVE file in memory, header first and samples after it; WriteMono8 writes those bytes
 * out in one call.
 */
#include "media/wav_file.h"

#include <fstream>
#include <string_view>

namespace wav {

namespace {

void Append(std::vector<uint8_t>& out, std::string_view tag) {
  out.insert(out.end(), tag.begin(), tag.end());
}

// Lowest byte first, as RIFF wants: 44100 (0xAC44) in 4 bytes is 44 AC 00 00.
void AppendLe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

std::vector<uint8_t> EncodeMono8(uint32_t rate_hz, std::span<const uint8_t> samples) {
  const uint32_t data = static_cast<uint32_t>(samples.size());
  const uint32_t pad = data & 1;
  std::vector<uint8_t> out;
  out.reserve(44 + data + pad);
  Append(out, "RIFF");
  // Counts what follows this field: 4 for WAVE, 24 for the format chunk, 8 for the data chunk's
  // header, then samples and pad. Three samples give 40, in a file of 48 bytes.
  AppendLe(out, 36 + data + pad, 4);
  Append(out, "WAVE");
  Append(out, "fmt ");
  AppendLe(out, 16, 4);
  AppendLe(out, 1, 2);        // PCM
  AppendLe(out, 1, 2);        // one channel
  AppendLe(out, rate_hz, 4);  // samples per second
  AppendLe(out, rate_hz, 4);  // bytes per second
  AppendLe(out, 1, 2);        // bytes per sample frame
  AppendLe(out, 8, 2);        // bits per sample
  Append(out, "data");
  AppendLe(out, data, 4);
  out.insert(out.end(), samples.begin(), samples.end());
  // 0x80 is the midpoint of unsigned samples, so silence.
  if (pad) out.push_back(0x80);
  return out;
}

bool WriteMono8(const std::filesystem::path& path, uint32_t rate_hz,
                std::span<const uint8_t> samples) {
  const std::vector<uint8_t> bytes = EncodeMono8(rate_hz, samples);
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  // A failed open also ends here as false.
  return static_cast<bool>(file);
}

}  // namespace wav
