// The host's settings, all from the environment: the program's own inputs
// stay exactly its command line, configuration record and bank. One parser
// reads every variable; each setting has one type, whichever host uses it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/input_script.h"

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

// A device for the program (INTRO_JOYSTICK, INTRO_MOUSE): kAuto when the
// setting is not given, and the host then offers what it has.
enum class Presence { kAuto, kPresent, kNone };

// Whether the program gets the device: what the setting says, else what
// the host has.
inline bool Offered(Presence setting, bool host_has_it) {
  return setting == Presence::kPresent || (setting == Presence::kAuto && host_has_it);
}

struct DeviceSettings {
  Presence joystick = Presence::kAuto;  // INTRO_JOYSTICK
  Presence mouse = Presence::kAuto;     // INTRO_MOUSE
};

// The window's own settings: how the picture is scaled, where screenshots
// go, the text window at the end, the audio queue.
struct WindowSettings {
  uint32_t scale = 3;                            // INTRO_SCALE: window size in multiples of 320
  bool four_by_three = true;                     // INTRO_ASPECT: 4:3 or square
  bool integer_scaling = false;                  // INTRO_INTEGER_SCALE
  bool fullscreen = false;                       // INTRO_FULLSCREEN
  std::optional<std::string> screenshot_folder;  // INTRO_SCREENSHOTS (default: current folder)
  bool keep_text_window = true;                  // INTRO_KEEP_TEXT
  uint32_t audio_queue_ms = 50;                  // INTRO_AUDIO_QUEUE_MS
  // INTRO_TITLE: a name for the window; its title then also shows the
  // script line playing and the run's time.
  std::optional<std::string> title;
  // INTRO_WINDOW_STATS: a file to write the run's window figures into at
  // its end (the benchmark reads it).
  std::optional<std::string> stats_file;
};

struct HostSettings {
  enum class Kind { kSdl, kHeadless } kind = Kind::kHeadless;
  bool kind_asked = false;  // INTRO_HOST chose the kind: a window that cannot open is an error
  enum class Speed { kRealtime, kFast } speed = Speed::kFast;
  bool speed_asked = false;                   // INTRO_SPEED chose it (else it follows the kind)
  std::optional<std::string> capture_folder;  // INTRO_CAPTURE
  uint32_t capture_limit_mb = 2048;           // INTRO_CAPTURE_LIMIT_MB: the folder's size at most
  uint32_t heap_kb = 512;                     // INTRO_HEAP_KB
  uint8_t start_mode = 0x03;                  // INTRO_START_MODE: the mode the program finds
  // INTRO_START_LINE: the run goes unseen and unheard, as fast as it can,
  // until the script line with this number (from 1, as the member holds
  // them) is about to run; the fronts see it from the next retrace on.
  std::optional<uint16_t> start_line;
  // INTRO_RESTARTS: after each run the host waits for a request to play
  // again (the window staying open); the native host only.
  bool restarts = false;
  std::vector<InputEvent> input;      // INTRO_INPUT
  DeviceSettings devices;             // INTRO_JOYSTICK, INTRO_MOUSE
  SoundBlasterSetting sound_blaster;  // INTRO_SB
  WindowSettings window;
};

// Reads every INTRO_ variable above. Each value that cannot be used is
// reported as one line in `errors` (in the order above) and leaves its
// default. `window_possible`: whether this build has a window, so that the
// default host is the window where a display is named.
HostSettings SettingsFromEnvironment(std::vector<std::string>* errors,
                                     bool window_possible = false);

}  // namespace host
