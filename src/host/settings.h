// The host's settings, all from the environment: the program's own inputs
// stay exactly its command line, configuration record and bank.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/input_script.h"
#include "host/window_settings.h"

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
  WindowSettings window;                      // the window host's own (window_settings.h)
  SoundBlasterSetting sound_blaster;          // INTRO_SB
  std::vector<InputEvent> input;              // INTRO_INPUT
  InputDevices devices;                       // INTRO_JOYSTICK, INTRO_MOUSE
};

// Reads INTRO_HOST, INTRO_SPEED, INTRO_CAPTURE, INTRO_HEAP_KB,
// INTRO_START_MODE, INTRO_SB, INTRO_INPUT, INTRO_JOYSTICK, INTRO_MOUSE and
// the window's own settings. A value that cannot be used is reported in
// `error`.
HostSettings SettingsFromEnvironment(std::string* error);

}  // namespace host
