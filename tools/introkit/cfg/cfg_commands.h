// The "cfg" commands: write and show the 53-byte configuration record.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "console.h"
#include "runtime/config.h"

namespace introkit {

struct ConfigField {
  const char* name;
  size_t offset;
  size_t bytes;  // 1, or 2 for a little-endian word
};

// The numeric fields that the player reads, in record order; the control
// keys (six bytes from offset 42) are handled on their own.
inline constexpr std::array<ConfigField, 8> kConfigFields = {{
    {"SoundDevice", 0, 1},
    {"JoystickPresent", 1, 1},
    {"GreyPalette", 2, 1},
    {"MusicOff", 3, 1},
    {"SbPort", 6, 2},
    {"SbIrq", 8, 1},
    {"VideoCard", 9, 1},
    {"SlowDacWrites", 49, 1},
}};
inline constexpr size_t kControlKeysOffset = 42;

inline uint32_t FieldMaximum(const ConfigField& field) { return field.bytes == 2 ? 0xFFFF : 0xFF; }

// A number written in decimal or as 0x followed by hex digits.
std::optional<uint32_t> ParseNumber(std::string_view text);
// Why `text` is not a number from 0 to `maximum`, or "" when it is one.
std::string NumberProblem(std::string_view text, uint32_t maximum);
// Six comma-separated numbers from 0 to 255 (scan codes).
std::optional<std::array<uint8_t, runtime::Config::kControlKeyCount>> ParseControlKeys(
    std::string_view text, std::string* error);

struct ConfigSettings {
  std::array<std::optional<uint32_t>, kConfigFields.size()> values;  // by kConfigFields index
  std::optional<std::array<uint8_t, runtime::Config::kControlKeyCount>> control_keys;
};

// The record with the given fields; every other byte is zero. The values
// must be within their fields.
runtime::Config BuildConfig(const ConfigSettings& settings);

// Each field by name and value, and a note when the file is shorter or
// longer than the record.
std::string DescribeConfig(std::span<const uint8_t> file, const std::string& name);

int CfgWrite(const std::filesystem::path& out, const ConfigSettings& settings, Console& console);
int CfgShow(const std::filesystem::path& in, Console& console);

}  // namespace introkit
