// The host's settings from the environment: one parser for every variable,
// every value it cannot use reported.
#include "host/core/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "support/environment.h"

namespace {

using Kind = host::SoundBlasterSetting::Kind;

// The developer's own INTRO_* variables are out of the way while a test
// sets its own, and come back afterwards.
class Settings : public ::testing::Test {
 private:
  // The fixture is built anew for each test, so what one test sets does not reach the next. A test
  // that calls setenv needs this fixture or a guard of its own.
  test_support::ScopedHostSettings clean_environment_;
};

// The settings with the complaints they gave.
struct Read {
  host::HostSettings settings;
  std::vector<std::string> errors;
};
// Each call starts with an empty list of errors, so a result holds the complaints of that one read
// and two reads can be compared.
Read ReadSettings() {
  Read read;
  read.settings = host::SettingsFromEnvironment(&read.errors);
  return read;
}
using Lines = std::vector<std::string>;

TEST_F(Settings, HeadlessRunsFastByDefaultAndTakesItsValues) {
  ::setenv("INTRO_HOST", "headless", 1);
  ::setenv("INTRO_HEAP_KB", "106", 1);
  ::setenv("INTRO_START_MODE", "13", 1);
  ::setenv("INTRO_CAPTURE", "/tmp/somewhere", 1);
  // Read before the limit is set, to see its default while a capture folder is already given.
  EXPECT_EQ(ReadSettings().settings.capture_limit_mb, 2048u);
  ::setenv("INTRO_CAPTURE_LIMIT_MB", "64", 1);
  ::setenv("INTRO_START_LINE", "65535", 1);
  ::setenv("INTRO_RESTARTS", "1", 1);
  const auto [s, errors] = ReadSettings();
  EXPECT_EQ(errors, Lines{});
  EXPECT_EQ(s.kind, host::HostSettings::Kind::kHeadless);
  EXPECT_EQ(s.speed, host::HostSettings::Speed::kFast);
  EXPECT_EQ(s.heap_kb, 106u);
  // The mode is read as hexadecimal: "13" means 0x13, which is 19.
  EXPECT_EQ(s.start_mode, 0x13);
  EXPECT_EQ(s.capture_folder, "/tmp/somewhere");
  EXPECT_EQ(s.capture_limit_mb, 64u);
  EXPECT_EQ(s.start_line, 65535);
  EXPECT_TRUE(s.restarts);
}

// A window that cannot open falls back to the headless run only where the
// kind was not asked for, and runs it fast where the speed was not.
TEST_F(Settings, TheKindAndTheSpeedSayWhetherTheyWereAsked) {
  // This read has to come before the variables are set. The flags are kept apart from the values
  // so that a given value can be told from a default.
  const auto [defaults, none] = ReadSettings();
  EXPECT_FALSE(defaults.kind_asked);
  EXPECT_FALSE(defaults.speed_asked);
  ::setenv("INTRO_HOST", "sdl", 1);
  ::setenv("INTRO_SPEED", "realtime", 1);
  const auto [asked, errors] = ReadSettings();
  EXPECT_EQ(errors, Lines{});
  EXPECT_TRUE(asked.kind_asked);
  EXPECT_TRUE(asked.speed_asked);
}

TEST_F(Settings, InputAndItsDevices) {
  Read read = ReadSettings();
  // Left to the host: the window offers what it has, the headless run none.
  EXPECT_EQ(read.settings.devices.joystick, host::Presence::kAuto);
  EXPECT_EQ(read.settings.devices.mouse, host::Presence::kAuto);
  // With kAuto the second argument decides, here false for the one device and true for the other.
  EXPECT_FALSE(host::Offered(read.settings.devices.joystick, false));
  EXPECT_TRUE(host::Offered(read.settings.devices.mouse, true));
  EXPECT_TRUE(read.settings.input.empty());
  ::setenv("INTRO_JOYSTICK", "present", 1);
  ::setenv("INTRO_MOUSE", "none", 1);
  ::setenv("INTRO_INPUT", "10:tap:A;20:joy:x=0", 1);
  read = ReadSettings();
  EXPECT_EQ(read.errors, Lines{});
  // The second arguments are the opposite of what was asked for, so these two lines show that an
  // explicit setting wins over what the host has.
  EXPECT_TRUE(host::Offered(read.settings.devices.joystick, false));
  EXPECT_FALSE(host::Offered(read.settings.devices.mouse, true));
  // The tap gives a press and a release, and the joystick event makes three.
  EXPECT_EQ(read.settings.input.size(), 3u);
}

// Each value is set alone, and the read must give exactly one complaint with this text. Numbers
// are tried just outside their range, such as 577 for a limit of 576, and with characters after
// the digits, such as "12k" and "13h", which must not be read as 12 and 13.
TEST_F(Settings, ValuesThatCannotBeUsedAreReported) {
  struct Case {
    const char *name, *value, *error;
  };
  const char* const kHeap = "INTRO_HEAP_KB must be a number of KiB from 0 to 576";
  const char* const kMode = "INTRO_START_MODE must be 3, 12 or 13 (hexadecimal video modes)";
  const char* const kLimit = "INTRO_CAPTURE_LIMIT_MB must be a number of MiB from 1 to 1048576";
  const char* const kLine = "INTRO_START_LINE must be a line number of the script from 1 to 65535";
  const Case cases[] = {
      {"INTRO_HOST", "window", "INTRO_HOST must be sdl or headless"},
      {"INTRO_SPEED", "slow", "INTRO_SPEED must be realtime or fast"},
      {"INTRO_HEAP_KB", "577", kHeap},
      {"INTRO_HEAP_KB", "12k", kHeap},
      {"INTRO_HEAP_KB", "-1", kHeap},
      {"INTRO_CAPTURE_LIMIT_MB", "0", kLimit},
      {"INTRO_CAPTURE_LIMIT_MB", "1048577", kLimit},
      {"INTRO_CAPTURE_LIMIT_MB", "2G", kLimit},
      {"INTRO_START_MODE", "4", kMode},
      {"INTRO_START_MODE", "13h", kMode},
      {"INTRO_START_LINE", "0", kLine},
      {"INTRO_START_LINE", "65536", kLine},
      {"INTRO_START_LINE", "12a", kLine},
      {"INTRO_RESTARTS", "yes", "INTRO_RESTARTS must be 1 or 0"},
      {"INTRO_JOYSTICK", "yes", "INTRO_JOYSTICK must be none or present"},
      {"INTRO_MOUSE", "Present", "INTRO_MOUSE must be none or present"},
      {"INTRO_INPUT", "10:push:A",
       "INTRO_INPUT: event 1 \"10:push:A\": unknown action \"push\" (down, up, tap, joy or mouse)"},
  };
  // The variable is removed at the end of each round. Left in place, it would add its complaint to
  // those of the next variable.
  for (const Case& c : cases) {
    ::setenv(c.name, c.value, 1);
    EXPECT_EQ(ReadSettings().errors, Lines{c.error}) << c.name << "=" << c.value;
    ::unsetenv(c.name);
  }
}

TEST_F(Settings, TheWindowsOwnDefaultsAndGivenValues) {
  // The window's settings are copied out of the temporary result, and they are read before the
  // variables below change them.
  const host::WindowSettings defaults = ReadSettings().settings.window;
  EXPECT_EQ(defaults.scale, 3u);
  EXPECT_TRUE(defaults.four_by_three);
  EXPECT_FALSE(defaults.integer_scaling);
  EXPECT_FALSE(defaults.fullscreen);
  EXPECT_TRUE(defaults.keep_text_window);
  EXPECT_EQ(defaults.audio_queue_ms, 50u);

  ::setenv("INTRO_SCALE", "5", 1);
  ::setenv("INTRO_ASPECT", "square", 1);
  ::setenv("INTRO_INTEGER_SCALE", "1", 1);
  ::setenv("INTRO_FULLSCREEN", "1", 1);
  ::setenv("INTRO_KEEP_TEXT", "0", 1);
  ::setenv("INTRO_SCREENSHOTS", "/tmp/shots", 1);
  ::setenv("INTRO_AUDIO_QUEUE_MS", "40", 1);
  // The result is kept under a name because s below refers into it.
  const Read read = ReadSettings();
  EXPECT_EQ(read.errors, Lines{});
  const host::WindowSettings& s = read.settings.window;
  EXPECT_EQ(s.scale, 5u);
  // The aspect is a word in the environment but a flag in the settings: "square" clears it and
  // "4:3" is the other word allowed.
  EXPECT_FALSE(s.four_by_three);
  EXPECT_TRUE(s.integer_scaling);
  EXPECT_TRUE(s.fullscreen);
  // This flag is on by default, so the value "0" is the one that shows the variable has an effect.
  EXPECT_FALSE(s.keep_text_window);
  EXPECT_EQ(s.screenshot_folder, "/tmp/shots");
  EXPECT_EQ(s.audio_queue_ms, 40u);
}

// The limits themselves are tried from outside on both sides: 0 and 11 for a scale of 1 to 10, 19
// and 501 for a queue of 20 to 500 ms. Switches take 1 or 0 and no other number, so "2" is refused
// rather than read as on.
TEST_F(Settings, TheWindowsValuesThatCannotBeUsedAreReported) {
  const char* const kScale = "INTRO_SCALE must be a whole number from 1 to 10";
  const char* const kQueue = "INTRO_AUDIO_QUEUE_MS must be a number of milliseconds from 20 to 500";
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"INTRO_SCALE", "0", kScale},
      {"INTRO_SCALE", "11", kScale},
      {"INTRO_SCALE", "2x", kScale},
      {"INTRO_ASPECT", "16:9", "INTRO_ASPECT must be 4:3 or square"},
      {"INTRO_INTEGER_SCALE", "yes", "INTRO_INTEGER_SCALE must be 1 or 0"},
      {"INTRO_FULLSCREEN", "2", "INTRO_FULLSCREEN must be 1 or 0"},
      {"INTRO_AUDIO_QUEUE_MS", "19", kQueue},
      {"INTRO_AUDIO_QUEUE_MS", "501", kQueue},
  };
  for (const auto& [name, value, error] : cases) {
    ::setenv(name, value, 1);
    EXPECT_EQ(ReadSettings().errors, Lines{error}) << name << "=" << value;
    ::unsetenv(name);
  }
}

// The order of the complaints is that in which the parser reads the variables, not that in which
// they were set: the mouse is set before the heap here but reported after it. One bad value does
// not stop the reading of the rest.
TEST_F(Settings, EveryBadValueIsReportedOnALineOfItsOwnInTheOrderRead) {
  ::setenv("INTRO_SPEED", "slow", 1);
  ::setenv("INTRO_MOUSE", "yes", 1);
  ::setenv("INTRO_SCALE", "0", 1);
  ::setenv("INTRO_HEAP_KB", "9999", 1);
  const Read read = ReadSettings();
  EXPECT_EQ(read.errors, (Lines{"INTRO_SPEED must be realtime or fast",
                                "INTRO_HEAP_KB must be a number of KiB from 0 to 576",
                                "INTRO_MOUSE must be none or present",
                                "INTRO_SCALE must be a whole number from 1 to 10"}));
  // Each keeps its default.
  EXPECT_EQ(read.settings.heap_kb, 512u);
  EXPECT_EQ(read.settings.window.scale, 3u);
}

using Kind = host::SoundBlasterSetting::Kind;

// The port is hexadecimal without a prefix, so "240" is 0x240, or 576, and "0x220" is refused. The
// line is a decimal number from 0 to 7. Of the refused rows, "fff2" would fit in 16 bits but is
// still no port accepted here, and "NONE" shows that case matters.
TEST(SoundBlasterSetting, PortInHexLineInDecimalOrNone) {
  struct Case {
    const char* text;
    bool ok;
    // The defaults let a refused row give its text and the result alone.
    Kind kind = Kind::kFromConfig;
    uint16_t port = 0;
    uint8_t irq = 0;
  };
  const Case cases[] = {
      {"220,5", true, Kind::kAt, 0x220, 5},
      {"2a0,7", true, Kind::kAt, 0x2A0, 7},
      {"240,0", true, Kind::kAt, 0x240, 0},
      {"none", true, Kind::kNone, 0, 0},
      {"220,8", false},
      {"220,10", false},
      {"220", false},
      {",5", false},
      {"220,", false},
      {"0x220,5", false},
      {"fff2,5", false},
      {"NONE", false},
      {"220,5,1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    host::SoundBlasterSetting s;
    EXPECT_EQ(host::ParseSoundBlasterSetting(c.text, s), c.ok);
    // What a refused text leaves in s is not checked, so callers should not rely on it.
    if (!c.ok) continue;
    EXPECT_EQ(s.kind, c.kind);
    EXPECT_EQ(s.port, c.port);
    EXPECT_EQ(s.irq, c.irq);
  }
}

TEST_F(Settings, SoundBlasterFromTheEnvironment) {
  // With the variable unset the kind is kFromConfig, which is distinct from kNone, the answer to
  // an explicit "none".
  EXPECT_EQ(ReadSettings().settings.sound_blaster.kind, Kind::kFromConfig);
  ::setenv("INTRO_SB", "240,7", 1);
  const Read read = ReadSettings();
  EXPECT_EQ(read.errors, Lines{});
  EXPECT_EQ(read.settings.sound_blaster.port, 0x240);
  ::setenv("INTRO_SB", "240", 1);
  // The second setenv replaces the first value. "240" has a port but no line, and there is no
  // default line to fill in.
  EXPECT_EQ(ReadSettings().errors,
            Lines{"INTRO_SB must be none or PORT,LINE (a hexadecimal port and a line 0 to 7, "
                  "e.g. 220,5)"});
}

}  // namespace
