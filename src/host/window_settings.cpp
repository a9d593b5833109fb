/*
 * Fills a `WindowSettings` from environment variables, leaving a field alone when its variable is
 * unset or its value is refused. Each text comes through Variable, numbers then go through Number,
 * and on/off values are handled by ReadSwitch. Reading goes on after a bad value, so `error` ends
 * up with the last message written, and it must point to a string.
 */
#include "host/window_settings.h"

#include <cstdlib>
#include <string_view>

namespace host {

namespace {

// A variable set to the empty string counts as unset. The view points into the environment's own
// storage, so it must be used or copied before the environment changes.
std::optional<std::string_view> Variable(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) return std::nullopt;
  return std::string_view(value);
}

// Six digits at most keep the value below 1,000,000, so the sum cannot overflow. Out-of-range
// numbers are refused, not clamped: "050" reads as 50, while "+50" and "50ms" give nothing.
std::optional<uint32_t> Number(std::string_view text, uint32_t min, uint32_t max) {
  if (text.empty() || text.size() > 6) return std::nullopt;
  uint32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint32_t>(c - '0');
  }
  if (value < min || value > max) return std::nullopt;
  return value;
}

void ReadSwitch(const char* name, bool& value, std::string* error) {
  const auto text = Variable(name);
  if (!text) return;
  if (*text == "1")
    value = true;
  else if (*text == "0")
    value = false;
  else
    *error = std::string(name) + " must be 1 or 0";
}

void ReadPresence(const char* name, Presence& value) {
  const auto text = Variable(name);
  if (!text) return;
  // The same values as the scripted input's: the window only needs to
  // know whether one was given.
  if (*text == "present")
    value = Presence::kPresent;
  else if (*text == "none")
    value = Presence::kNone;
}

}  // namespace

void ReadWindowSettings(WindowSettings& settings, std::string* error) {
  if (const auto text = Variable("INTRO_SCALE")) {
    if (const auto scale = Number(*text, 1, 10))
      settings.scale = *scale;
    else
      *error = "INTRO_SCALE must be a whole number from 1 to 10";
  }
  if (const auto text = Variable("INTRO_ASPECT")) {
    if (*text == "4:3")
      settings.four_by_three = true;
    else if (*text == "square")
      settings.four_by_three = false;
    else
      *error = "INTRO_ASPECT must be 4:3 or square";
  }
  ReadSwitch("INTRO_INTEGER_SCALE", settings.integer_scaling, error);
  ReadSwitch("INTRO_FULLSCREEN", settings.fullscreen, error);
  ReadSwitch("INTRO_KEEP_TEXT", settings.keep_text_window, error);
  if (const auto text = Variable("INTRO_SCREENSHOTS")) settings.screenshot_folder = *text;
  if (const auto text = Variable("INTRO_AUDIO_QUEUE_MS")) {
    if (const auto ms = Number(*text, 20, 500))
      settings.audio_queue_ms = *ms;
    else
      *error = "INTRO_AUDIO_QUEUE_MS must be a number of milliseconds from 20 to 500";
  }
  ReadPresence("INTRO_JOYSTICK", settings.joystick);
  ReadPresence("INTRO_MOUSE", settings.mouse);
}

}  // namespace host
