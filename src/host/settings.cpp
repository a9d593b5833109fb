/*
 * Builds the host's settings by starting from the defaults and letting each usable environment
 * variable replace one. A rejected value leaves the default in place and puts a message in the
 * single error string, where a later message replaces an earlier one. The order matters in one
 * place: the default speed is taken from the host kind, so the kind must be settled first.
 */
#include "host/settings.h"

#include <cstdlib>
#include <string_view>

namespace host {

namespace {

// An empty variable counts as unset, so INTRO_SB= keeps the default. The text is copied because
// getenv's storage belongs to the environment.
std::optional<std::string> Variable(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) return std::nullopt;
  return std::string(value);
}

// The whole text must be digits of the base: a sign, a space or a 0x prefix gives nullopt. In base
// 16, "220" goes 2, 34, 544, which is 220h.
std::optional<uint32_t> ParseUnsigned(std::string_view text, int base, uint32_t max) {
  if (text.empty() || text.size() > 9) return std::nullopt;
  uint32_t value = 0;
  for (char c : text) {
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      return std::nullopt;
    value = value * base + static_cast<uint32_t>(digit);
  }
  if (value > max) return std::nullopt;
  return value;
}

// none|present, for INTRO_JOYSTICK and INTRO_MOUSE.
void ReadPresence(const char* name, bool* present, std::string* error) {
  // An unset variable leaves the caller's default in `present`, and so does a wrong word, which
  // only sets the error.
  const auto value = Variable(name);
  if (!value) return;
  if (*value == "none" || *value == "present")
    *present = *value == "present";
  else
    *error = std::string(name) + " must be none or present";
}

void ReadInputSettings(HostSettings* settings, std::string* error) {
  ReadPresence("INTRO_JOYSTICK", &settings->devices.joystick, error);
  ReadPresence("INTRO_MOUSE", &settings->devices.mouse, error);
  if (const auto input = Variable("INTRO_INPUT")) {
    std::string input_error;
    // The parsed events replace the list only when the whole setting was accepted.
    if (auto events = ParseInputSetting(*input, &input_error))
      settings->input = std::move(*events);
    else
      *error = input_error;
  }
}

}  // namespace

bool ParseSoundBlasterSetting(std::string_view text, SoundBlasterSetting& setting) {
  if (text == "none") {
    setting = {SoundBlasterSetting::Kind::kNone, 0, 0};
    return true;
  }
  const size_t comma = text.find(',');
  if (comma == std::string_view::npos) return false;
  // The card's last port, base + 0Eh, must exist.
  const auto port = ParseUnsigned(text.substr(0, comma), 16, 0xFFF1);
  const auto irq = ParseUnsigned(text.substr(comma + 1), 10, 7);
  if (!port || !irq) return false;
  setting = {SoundBlasterSetting::Kind::kAt, static_cast<uint16_t>(*port),
             static_cast<uint8_t>(*irq)};
  return true;
}

HostSettings SettingsFromEnvironment(std::string* error) {
  HostSettings settings;
  const bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
#ifdef INTRO_HAVE_SDL2
  // This is only the default, which INTRO_HOST can override below; without SDL2 it stays headless,
  // as HostSettings initialises it.
  settings.kind = display ? HostSettings::Kind::kSdl : HostSettings::Kind::kHeadless;
#else
  (void)display;
#endif
  if (auto kind = Variable("INTRO_HOST")) {
    if (*kind == "headless")
      settings.kind = HostSettings::Kind::kHeadless;
    else if (*kind == "sdl")
      settings.kind = HostSettings::Kind::kSdl;
    else
      *error = "INTRO_HOST must be sdl or headless";
  }
  // Taken from the final kind, so INTRO_HOST=headless runs fast even where a display exists,
  // unless INTRO_SPEED says otherwise.
  settings.speed = settings.kind == HostSettings::Kind::kSdl ? HostSettings::Speed::kRealtime
                                                             : HostSettings::Speed::kFast;
  if (auto speed = Variable("INTRO_SPEED")) {
    if (*speed == "realtime")
      settings.speed = HostSettings::Speed::kRealtime;
    else if (*speed == "fast")
      settings.speed = HostSettings::Speed::kFast;
    else
      *error = "INTRO_SPEED must be realtime or fast";
  }
  settings.capture_folder = Variable("INTRO_CAPTURE");
  if (auto heap = Variable("INTRO_HEAP_KB")) {
    if (auto kb = ParseUnsigned(*heap, 10, 576))
      settings.heap_kb = *kb;
    else
      *error = "INTRO_HEAP_KB must be a number of KiB from 0 to 576";
  }
  if (auto mode = Variable("INTRO_START_MODE")) {
    // Read as hexadecimal, so "13" means 13h (19), and "03" is as good as "3".
    auto value = ParseUnsigned(*mode, 16, 0xFF);
    if (value && (*value == 0x03 || *value == 0x12 || *value == 0x13)) {
      settings.start_mode = static_cast<uint8_t>(*value);
    } else {
      *error = "INTRO_START_MODE must be 3, 12 or 13 (hexadecimal video modes)";
    }
  }
  if (auto card = Variable("INTRO_SB")) {
    if (!ParseSoundBlasterSetting(*card, settings.sound_blaster))
      *error =
          "INTRO_SB must be none or PORT,LINE (a hexadecimal port and a line 0 to 7, e.g. 220,5)";
  }
  ReadWindowSettings(settings.window, error);
  ReadInputSettings(&settings, error);
  return settings;
}

}  // namespace host
