// The host's settings, all from the environment: the program's own inputs
// stay exactly its command line, configuration record and bank.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host/window_settings.h"

namespace host {

struct HostSettings {
  enum class Kind { kSdl, kHeadless } kind = Kind::kHeadless;
  enum class Speed { kRealtime, kFast } speed = Speed::kFast;
  std::optional<std::string> capture_folder;  // INTRO_CAPTURE
  uint32_t heap_kb = 512;                     // INTRO_HEAP_KB
  uint8_t start_mode = 0x03;                  // INTRO_START_MODE: the mode the program finds
  WindowSettings window;                      // the window host's own (window_settings.h)
};

// Reads INTRO_HOST, INTRO_SPEED, INTRO_CAPTURE, INTRO_HEAP_KB and
// INTRO_START_MODE. A value that cannot be used is reported in `error`.
HostSettings SettingsFromEnvironment(std::string* error);

}  // namespace host
