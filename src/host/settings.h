// The host's settings, all from the environment: the program's own inputs
// stay exactly its command line, configuration record and bank.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace host {

// Where the model PC's Sound Blaster sits (INTRO_SB).
struct SoundBlasterSetting {
  enum class Kind {
    kFromConfig,  // where TOVAK.CFG's SbPort and SbIrq say
    kAt,          // INTRO_SB=220,5: hexadecimal port, decimal line
    kNone,        // INTRO_SB=none: no card
  } kind = Kind::kFromConfig;
  uint16_t port = 0;
  uint8_t irq = 0;
};

// INTRO_SB's value; false when it is neither "none" nor PORT,LINE.
bool ParseSoundBlasterSetting(std::string_view text, SoundBlasterSetting& setting);

struct HostSettings {
  enum class Kind { kSdl, kHeadless } kind = Kind::kHeadless;
  enum class Speed { kRealtime, kFast } speed = Speed::kFast;
  std::optional<std::string> capture_folder;  // INTRO_CAPTURE
  uint32_t heap_kb = 512;                     // INTRO_HEAP_KB
  uint8_t start_mode = 0x03;                  // INTRO_START_MODE: the mode the program finds
  SoundBlasterSetting sound_blaster;          // INTRO_SB
};

// Reads INTRO_HOST, INTRO_SPEED, INTRO_CAPTURE, INTRO_HEAP_KB and
// INTRO_START_MODE and INTRO_SB. A value that cannot be used is reported in `error`.
HostSettings SettingsFromEnvironment(std::string* error);

}  // namespace host
