/*
 * Turns option text into the 53-byte configuration record and a record back into readable lines.
 * Text goes through ParseNumber, which the range check and the control-key parser build on, and
 * the accepted values reach BuildConfig as optional settings. CfgWrite stores the built record,
 * and DescribeConfig lays one out as text for CfgShow. Both directions take offsets and widths
 * from kConfigFields, with the control keys handled apart, so a changed table entry alters writing
 * and showing alike.
 */
#include "cfg/cfg_commands.h"

#include <algorithm>
#include <cstdio>

#include "file_io.h"

namespace introkit {

// Signs, spaces and a bare "0x" are refused, and a leading zero does not mean octal: "010" is 10,
// "0x1F" is 1*16 + 15 = 31.
std::optional<uint32_t> ParseNumber(std::string_view text) {
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty()) return std::nullopt;
  uint64_t value = 0;
  for (char c : text) {
    int digit = -1;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    if (digit < 0) return std::nullopt;
    value = value * base + digit;
    // Tested after every digit, so value is at most 0xFFFFFFFF before the next multiplication and
    // the 64-bit sum cannot wrap, however long the text is.
    if (value > 0xFFFFFFFFu) return std::nullopt;
  }
  return static_cast<uint32_t>(value);
}

std::string NumberProblem(std::string_view text, uint32_t maximum) {
  const auto value = ParseNumber(text);
  if (!value) return "'" + std::string(text) + "' is not a number (decimal, or hex as 0x..)";
  if (*value > maximum) {
    return std::string(text) + " is out of range 0.." + std::to_string(maximum);
  }
  return "";
}

std::optional<std::array<uint8_t, runtime::Config::kControlKeyCount>> ParseControlKeys(
    std::string_view text, std::string* error) {
  std::array<uint8_t, runtime::Config::kControlKeyCount> keys{};
  size_t count = 0;
  while (true) {
    const size_t comma = text.find(',');
    const std::string_view item = text.substr(0, comma);
    // Checked before the item is parsed or stored, so a seventh item, even the empty one after a
    // trailing comma, ends here and never writes past the array.
    if (count == keys.size()) {
      if (error) *error = "needs exactly six scan codes, separated by commas";
      return std::nullopt;
    }
    // Empty text yields one empty item, which fails here as not a number.
    if (const std::string problem = NumberProblem(item, 0xFF); !problem.empty()) {
      if (error) *error = problem;
      return std::nullopt;
    }
    keys[count++] = static_cast<uint8_t>(*ParseNumber(item));
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  if (count != keys.size()) {
    if (error) *error = "needs exactly six scan codes, separated by commas";
    return std::nullopt;
  }
  return keys;
}

runtime::Config BuildConfig(const ConfigSettings& settings) {
  runtime::Config config;
  for (size_t i = 0; i < kConfigFields.size(); ++i) {
    if (!settings.values[i]) continue;
    const ConfigField& field = kConfigFields[i];
    for (size_t b = 0; b < field.bytes; ++b) {
      // Low byte first: 0x220 for SbPort puts 0x20 at offset 6 and 0x02 at offset 7. The cast
      // would silently drop bits above the field's width, hence the range check beforehand.
      config.record[field.offset + b] = static_cast<uint8_t>(*settings.values[i] >> (8 * b));
    }
  }
  if (settings.control_keys) {
    std::copy(settings.control_keys->begin(), settings.control_keys->end(),
              config.record.begin() + kControlKeysOffset);
  }
  return config;
}

std::string DescribeConfig(std::span<const uint8_t> file, const std::string& name) {
  runtime::Config config;
  // The copy stops at the shorter of file and record, so a short or empty file is no error and a
  // long one cannot overrun the record.
  std::copy_n(file.begin(), std::min(file.size(), runtime::Config::kSize), config.record.begin());
  std::string text = name + ": " + std::to_string(file.size()) + " bytes\n";
  if (file.size() < runtime::Config::kSize) {
    text +=
        "note: shorter than the 53-byte record; the player reads it as far as it goes and "
        "takes the rest as zero\n";
  } else if (file.size() > runtime::Config::kSize) {
    text += "note: longer than the 53-byte record; the player reads only the first 53 bytes\n";
  }
  char line[96];
  for (const ConfigField& field : kConfigFields) {
    const uint32_t value = field.bytes == 2 ? uint32_t{config.record[field.offset]} |
                                                  config.record[field.offset + 1] << 8
                                            : config.record[field.offset];
    if (field.bytes == 2) {
      std::snprintf(line, sizeof line, "%-16s %u (0x%X)\n", field.name, value, value);
    } else {
      std::snprintf(line, sizeof line, "%-16s %u\n", field.name, value);
    }
    text += line;
  }
  std::snprintf(line, sizeof line, "%-16s", "ControlKeys");
  text += line;
  for (size_t i = 0; i < runtime::Config::kControlKeyCount; ++i) {
    text += (i == 0 ? " " : ",") + std::to_string(config.ControlKey(i));
  }
  text += "\n";
  return text;
}

int CfgWrite(const std::filesystem::path& out, const ConfigSettings& settings, Console& console) {
  const runtime::Config config = BuildConfig(settings);
  std::string error;
  if (!WriteFileAtomic(out, config.record, &error)) {
    console.err << error << "\n";
    return kExitDataProblem;
  }
  return kExitOk;
}

int CfgShow(const std::filesystem::path& in, Console& console) {
  const auto file = ReadInput(in, console, kMaxConfigFileBytes);
  if (!file) return kExitDataProblem;
  console.out << DescribeConfig(*file, in.string());
  return kExitOk;
}

}  // namespace introkit
