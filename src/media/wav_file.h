// RIFF WAVE files of 8-bit unsigned mono PCM, the card's own format.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace wav {

// The 44-byte header and the bytes as they are; an odd count gets the pad
// byte that RIFF chunks need, outside the data chunk.
std::vector<uint8_t> EncodeMono8(uint32_t rate_hz, std::span<const uint8_t> samples);
bool WriteMono8(const std::filesystem::path& path, uint32_t rate_hz,
                std::span<const uint8_t> samples);

}  // namespace wav
