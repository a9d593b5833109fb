// The window host's own settings, from the environment: how the picture is
// scaled, where screenshots go, the text window at the end, the audio
// queue, and whether a joystick and a mouse are there for the program.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace host {

// A device for the program: kAuto when the setting is not given (the window
// then offers what the computer has).
enum class Presence { kAuto, kPresent, kNone };

struct WindowSettings {
  uint32_t scale = 3;                            // INTRO_SCALE: window size in multiples of 320
  bool four_by_three = true;                     // INTRO_ASPECT: 4:3 or square
  bool integer_scaling = false;                  // INTRO_INTEGER_SCALE
  bool fullscreen = false;                       // INTRO_FULLSCREEN
  std::optional<std::string> screenshot_folder;  // INTRO_SCREENSHOTS (default: current folder)
  bool keep_text_window = true;                  // INTRO_KEEP_TEXT
  uint32_t audio_queue_ms = 50;                  // INTRO_AUDIO_QUEUE_MS
  Presence joystick = Presence::kAuto;           // INTRO_JOYSTICK
  Presence mouse = Presence::kAuto;              // INTRO_MOUSE
};

// Reads the variables above into `settings`; a value that cannot be used
// is reported in `error` and leaves the default.
void ReadWindowSettings(WindowSettings& settings, std::string* error);

}  // namespace host
