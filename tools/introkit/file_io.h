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

#include "console.h"

namespace introkit {

// The file's bytes; on failure nullopt and a message naming the file.
std::optional<std::vector<uint8_t>> ReadFile(const std::filesystem::path& path, std::string* error);

// The file's bytes for a command; on failure the message goes to the
// command's error stream and nullopt comes back.
std::optional<std::vector<uint8_t>> ReadInput(const std::filesystem::path& path, Console& console);

// Writes `bytes` as the whole file, atomically. False and a message naming
// the file on failure (the target is then unchanged).
bool WriteFileAtomic(const std::filesystem::path& path, std::span<const uint8_t> bytes,
                     std::string* error);

}  // namespace introkit
