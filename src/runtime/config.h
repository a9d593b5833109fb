// The configuration record "TOVAK.CFG" and the score file "TOVAK.TOP", read
// once at start-up. The record is kept whole; the fields are views on it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace platform {
class Dos;
}

namespace runtime {

inline constexpr char kConfigFileName[] = "TOVAK.CFG";
inline constexpr char kScoreFileName[] = "TOVAK.TOP";

struct Config {
  static constexpr size_t kSize = 53;
  static constexpr size_t kControlKeyCount = 6;
  std::array<uint8_t, kSize> record{};

  uint8_t SoundDevice() const { return record[0]; }
  // Which card and which rate: devices 2 and 3 are a Sound Blaster whose
  // output runs at rate code x 1024 Hz (16 and 8); any other device is no
  // card (0).
  static constexpr uint16_t SoundRateCode(uint8_t device) {
    return device == 2 ? 16 : device == 3 ? 8 : 0;
  }
  uint16_t SoundRateCode() const { return SoundRateCode(SoundDevice()); }
  bool SoundBlaster() const { return SoundRateCode() != 0; }
  uint8_t JoystickPresent() const { return record[1]; }
  void SetJoystickPresent(uint8_t value) { record[1] = value; }
  uint8_t GreyPalette() const { return record[2]; }
  uint8_t MusicOff() const { return record[3]; }
  uint16_t SbPort() const { return static_cast<uint16_t>(record[6] | (record[7] << 8)); }
  uint8_t SbIrq() const { return record[8]; }
  uint8_t VideoCard() const { return record[9]; }
  uint8_t ControlKey(size_t index) const { return record[42 + index]; }
  uint8_t SlowDacWrites() const { return record[49]; }
};

struct ScoreTable {
  static constexpr size_t kSize = 100;
  std::array<uint8_t, kSize> bytes{};
};

// Reads the record (as far as the file goes; the rest stays zero) and, when
// the record's file was there, the score table. No error is reported.
void LoadConfig(platform::Dos& dos, Config& config, ScoreTable& scores);

}  // namespace runtime
