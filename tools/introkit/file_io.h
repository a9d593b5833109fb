// Whole-file reading and writing. Outputs are written to a temporary file
// beside the target and renamed over it, so a failed command never leaves a
// half-written file behind.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace introkit {

// The file's bytes; on failure nullopt and a message naming the file.
std::optional<std::vector<uint8_t>> ReadFile(const std::filesystem::path& path, std::string* error);

// Writes `bytes` as the whole file, atomically. False and a message naming
// the file on failure (the target is then unchanged).
bool WriteFileAtomic(const std::filesystem::path& path, std::span<const uint8_t> bytes,
                     std::string* error);

}  // namespace introkit
