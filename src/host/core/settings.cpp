/*
 * Builds a HostSettings from environment variables. Reader looks up each variable, stores a good
 * value and adds a complaint for a bad one, so a single pass gathers every complaint instead of
 * stopping at the first. A variable that is unset or empty leaves the field at its default.
 * Settings come back even when there were complaints, so the caller has to look at the error list
 * before using them.
 */
#include "host/core/settings.h"

#include <cstdlib>
#include <initializer_list>
#include <string_view>
#include <utility>

namespace host {

namespace {

// 1 TiB: a bound that no capture of an intro comes near.
constexpr uint32_t kMaxCaptureLimitMb = 1u << 20;

// An empty value counts as unset. The text is copied because getenv's pointer may not survive a
// later change to the environment.
std::optional<std::string> Variable(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) return std::nullopt;
  return std::string(value);
}

std::optional<uint32_t> ParseUnsigned(std::string_view text, int base, uint32_t max) {
  if (text.empty() || text.size() > 9) return std::nullopt;
  uint32_t value = 0;
  // Every character must be a digit of the base, so signs, spaces and a 0x prefix are refused. In
  // base 16, "220" goes 2, 34, 544.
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

// Reads the variables into one HostSettings, keeping every complaint.
class Reader {
 public:
  // The list belongs to the caller; it must not be null and must outlive the reader.
  explicit Reader(std::vector<std::string>* errors) : errors_(errors) {}

  void Fail(std::string line) { errors_->push_back(std::move(line)); }

  // One of a few words, each with its value.
  template <typename T>
  void Choice(const char* name, std::initializer_list<std::pair<std::string_view, T>> words,
              T& value, const std::string& complaint, bool* given = nullptr) {
    const auto text = Variable(name);
    if (!text) return;
    // Set before the word is checked, so a misspelt value still counts as given.
    if (given) *given = true;
    for (const auto& [word, meaning] : words) {
      // Words match exactly, letter case included. When none matches, `value` keeps what it held
      // before.
      if (*text == word) {
        value = meaning;
        return;
      }
    }
    Fail(complaint);
  }

  void Number(const char* name, uint32_t min, uint32_t max, uint32_t& value,
              const char* complaint) {
    const auto text = Variable(name);
    if (!text) return;
    // ParseUnsigned enforces the upper bound and the next line the lower one; a number outside
    // them leaves `value` unchanged.
    const auto number = ParseUnsigned(*text, 10, max);
    if (number && *number >= min)
      value = *number;
    else
      Fail(complaint);
  }

  void Switch(const char* name, bool& value) {
    Choice<bool>(name, {{"1", true}, {"0", false}}, value, std::string(name) + " must be 1 or 0");
  }

  void Device(const char* name, Presence& value) {
    Choice<Presence>(name, {{"present", Presence::kPresent}, {"none", Presence::kNone}}, value,
                     std::string(name) + " must be none or present");
  }

 private:
  std::vector<std::string>* errors_;
};

void ReadRun(Reader& r, HostSettings& s, bool window_possible) {
  using Kind = HostSettings::Kind;
  using Speed = HostSettings::Speed;
  // Here it is enough that either variable exists, even with an empty value, unlike those read
  // through Variable.
  const bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
  s.kind = window_possible && display ? Kind::kSdl : Kind::kHeadless;
  // The detected kind is only a default: INTRO_HOST replaces it whether or not a display was
  // found.
  r.Choice<Kind>("INTRO_HOST", {{"headless", Kind::kHeadless}, {"sdl", Kind::kSdl}}, s.kind,
                 "INTRO_HOST must be sdl or headless", &s.kind_asked);
  // Must follow the reading of INTRO_HOST, because the default speed depends on the final kind:
  // INTRO_HOST=headless on a desktop gives a fast run unless INTRO_SPEED says otherwise.
  s.speed = s.kind == Kind::kSdl ? Speed::kRealtime : Speed::kFast;
  r.Choice<Speed>("INTRO_SPEED", {{"realtime", Speed::kRealtime}, {"fast", Speed::kFast}}, s.speed,
                  "INTRO_SPEED must be realtime or fast", &s.speed_asked);
  s.capture_folder = Variable("INTRO_CAPTURE");
  r.Number("INTRO_CAPTURE_LIMIT_MB", 1, kMaxCaptureLimitMb, s.capture_limit_mb,
           "INTRO_CAPTURE_LIMIT_MB must be a number of MiB from 1 to 1048576");
  r.Number("INTRO_HEAP_KB", 0, 576, s.heap_kb,
           "INTRO_HEAP_KB must be a number of KiB from 0 to 576");
  if (auto mode = Variable("INTRO_START_MODE")) {
    // The text is read as hexadecimal, so "13" means 0x13 (decimal 19), and "3" and "03" are the
    // same mode.
    const auto value = ParseUnsigned(*mode, 16, 0xFF);
    if (value && (*value == 0x03 || *value == 0x12 || *value == 0x13))
      s.start_mode = static_cast<uint8_t>(*value);
    else
      r.Fail("INTRO_START_MODE must be 3, 12 or 13 (hexadecimal video modes)");
  }
  // Zero can stand for "not given" because the smallest accepted line is 1. The limit of 0xFFFF
  // makes the narrowing below lossless.
  uint32_t start_line = 0;
  r.Number("INTRO_START_LINE", 1, 0xFFFF, start_line,
           "INTRO_START_LINE must be a line number of the script from 1 to 65535");
  if (start_line) s.start_line = static_cast<uint16_t>(start_line);
  r.Switch("INTRO_RESTARTS", s.restarts);
}

void ReadInput(Reader& r, HostSettings& s) {
  r.Device("INTRO_JOYSTICK", s.devices.joystick);
  r.Device("INTRO_MOUSE", s.devices.mouse);
  if (const auto input = Variable("INTRO_INPUT")) {
    std::string error;
    // The parser words its own error, naming the event or line at fault, so it is passed on as it
    // is.
    if (auto events = ParseInputSetting(*input, &error))
      s.input = std::move(*events);
    else
      r.Fail(error);
  }
  if (auto card = Variable("INTRO_SB")) {
    if (!ParseSoundBlasterSetting(*card, s.sound_blaster))
      r.Fail(
          "INTRO_SB must be none or PORT,LINE (a hexadecimal port and a line 0 to 7, e.g. 220,5)");
  }
}

// Read for every kind of host, so a bad INTRO_SCALE is a complaint in a headless run too.
void ReadWindow(Reader& r, WindowSettings& w) {
  r.Number("INTRO_SCALE", 1, 10, w.scale, "INTRO_SCALE must be a whole number from 1 to 10");
  r.Choice<bool>("INTRO_ASPECT", {{"4:3", true}, {"square", false}}, w.four_by_three,
                 "INTRO_ASPECT must be 4:3 or square");
  r.Switch("INTRO_INTEGER_SCALE", w.integer_scaling);
  r.Switch("INTRO_FULLSCREEN", w.fullscreen);
  r.Switch("INTRO_KEEP_TEXT", w.keep_text_window);
  if (auto text = Variable("INTRO_SCREENSHOTS")) w.screenshot_folder = std::move(*text);
  r.Number("INTRO_AUDIO_QUEUE_MS", 20, 500, w.audio_queue_ms,
           "INTRO_AUDIO_QUEUE_MS must be a number of milliseconds from 20 to 500");
  if (auto text = Variable("INTRO_TITLE")) w.title = std::move(*text);
  if (auto text = Variable("INTRO_WINDOW_STATS")) w.stats_file = std::move(*text);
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
  // Everything after the first comma belongs to the line number, so "220,5,1" fails on its second
  // comma, and "220," fails because the rest is empty.
  const auto irq = ParseUnsigned(text.substr(comma + 1), 10, 7);
  if (!port || !irq) return false;
  setting = {SoundBlasterSetting::Kind::kAt, static_cast<uint16_t>(*port),
             static_cast<uint8_t>(*irq)};
  return true;
}

HostSettings SettingsFromEnvironment(std::vector<std::string>* errors, bool window_possible) {
  HostSettings settings;
  Reader reader(errors);
  // The order of these three calls sets the order of the complaints, which are added after those
  // already in the list.
  ReadRun(reader, settings, window_possible);
  ReadInput(reader, settings);
  ReadWindow(reader, settings.window);
  return settings;
}

}  // namespace host
