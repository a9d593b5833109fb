// The host's own pieces: its settings from the environment and the capture's
// formats.
#include <gtest/gtest.h>

#include <cstdlib>

#include "host/capture.h"
#include "host/settings.h"
#include "platform/machine.h"
#include "support/environment.h"

namespace {

TEST(Capture, ScriptLinesAreEscapedIntoOneField) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"=Space Station Liberty", "=Space Station Liberty"},
      {"a\tb", "a\\tb"},
      {"line\n", "line\\n"},
      {"cr\r", "cr\\r"},
      {"back\\slash", "back\\\\slash"},
      {std::string("nul\0", 4), "nul\\x00"},
      {"\x1b\x7f\xe9", "\\x1B\\x7F\xe9"},
  };
  for (const auto& [line, field] : cases) EXPECT_EQ(host::EscapeField(line), field) << field;
}

TEST(Capture, VisibleImageSpreadsSixBitValuesOverEightBits) {
  platform::Machine machine(platform::MachineSettings{});
  auto& vga = machine.vga();
  vga.dac()[0] = {0, 1, 32};
  vga.dac()[1] = {63, 16, 47};
  vga.FrameWindow()[1] = 1;  // the card shows page 0 from start address 0
  const std::vector<uint8_t> rgb = host::VisibleRgb(vga);
  ASSERT_EQ(rgb.size(), 320u * 200u * 3u);
  EXPECT_EQ((std::vector<uint8_t>(rgb.begin(), rgb.begin() + 6)),
            (std::vector<uint8_t>{0, 4, 130, 255, 65, 190}));
}

// The developer's own INTRO_* variables are out of the way while a test
// sets its own, and come back afterwards.
class Settings : public ::testing::Test {
 private:
  test_support::ScopedHostSettings clean_environment_;
};

TEST_F(Settings, HeadlessRunsFastByDefaultAndTakesItsValues) {
  ::setenv("INTRO_HOST", "headless", 1);
  ::setenv("INTRO_HEAP_KB", "106", 1);
  ::setenv("INTRO_START_MODE", "13", 1);
  ::setenv("INTRO_CAPTURE", "/tmp/somewhere", 1);
  std::string error;
  const host::HostSettings s = host::SettingsFromEnvironment(&error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(s.kind, host::HostSettings::Kind::kHeadless);
  EXPECT_EQ(s.speed, host::HostSettings::Speed::kFast);
  EXPECT_EQ(s.heap_kb, 106u);
  EXPECT_EQ(s.start_mode, 0x13);
  EXPECT_EQ(s.capture_folder, "/tmp/somewhere");
}

TEST_F(Settings, InputAndItsDevices) {
  std::string error;
  host::HostSettings s = host::SettingsFromEnvironment(&error);
  EXPECT_FALSE(s.devices.joystick) << "no joystick by default";
  EXPECT_FALSE(s.devices.mouse) << "no mouse by default";
  EXPECT_TRUE(s.input.empty());
  ::setenv("INTRO_JOYSTICK", "present", 1);
  ::setenv("INTRO_MOUSE", "present", 1);
  ::setenv("INTRO_INPUT", "10:tap:A;20:joy:x=0", 1);
  s = host::SettingsFromEnvironment(&error);
  EXPECT_EQ(error, "");
  EXPECT_TRUE(s.devices.joystick);
  EXPECT_TRUE(s.devices.mouse);
  EXPECT_EQ(s.input.size(), 3u);
}

TEST_F(Settings, ValuesThatCannotBeUsedAreReported) {
  struct Case {
    const char *name, *value, *error;
  };
  const char* const kHeap = "INTRO_HEAP_KB must be a number of KiB from 0 to 576";
  const char* const kMode = "INTRO_START_MODE must be 3, 12 or 13 (hexadecimal video modes)";
  const Case cases[] = {
      {"INTRO_HOST", "window", "INTRO_HOST must be sdl or headless"},
      {"INTRO_SPEED", "slow", "INTRO_SPEED must be realtime or fast"},
      {"INTRO_HEAP_KB", "577", kHeap},
      {"INTRO_HEAP_KB", "12k", kHeap},
      {"INTRO_HEAP_KB", "-1", kHeap},
      {"INTRO_START_MODE", "4", kMode},
      {"INTRO_START_MODE", "13h", kMode},
      {"INTRO_JOYSTICK", "yes", "INTRO_JOYSTICK must be none or present"},
      {"INTRO_MOUSE", "Present", "INTRO_MOUSE must be none or present"},
      {"INTRO_INPUT", "10:push:A",
       "INTRO_INPUT: event 1 \"10:push:A\": unknown action \"push\" (down, up, tap, joy or mouse)"},
  };
  for (const Case& c : cases) {
    ::setenv(c.name, c.value, 1);
    std::string error;
    host::SettingsFromEnvironment(&error);
    EXPECT_EQ(error, c.error) << c.name << "=" << c.value;
    ::unsetenv(c.name);
  }
}

}  // namespace
