// The host's own pieces: its settings from the environment and the capture's
// formats.
#include <gtest/gtest.h>

#include <cstdlib>

#include "host/capture.h"
#include "host/settings.h"
#include "platform/machine.h"

namespace {

TEST(Capture, ScriptLinesAreEscapedIntoOneField) {
  // The backslash is doubled so that a typed backslash and t cannot be confused with an escaped
  // tab. Other control bytes and 7Fh become two upper-case hex digits, while E9h passes unchanged.
  // The NUL case gives its length, as the string would otherwise end before the NUL.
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
  // A value v becomes v * 4 + v / 16, so 63 reaches the full 255, 32 gives 128 + 2 = 130 and 47
  // gives 188 + 2 = 190.
  vga.dac()[0] = {0, 1, 32};
  vga.dac()[1] = {63, 16, 47};
  vga.FrameWindow()[1] = 1;  // the card shows page 0 from start address 0
  const std::vector<uint8_t> rgb = host::VisibleRgb(vga);
  ASSERT_EQ(rgb.size(), 320u * 200u * 3u);
  EXPECT_EQ((std::vector<uint8_t>(rgb.begin(), rgb.begin() + 6)),
            (std::vector<uint8_t>{0, 4, 130, 255, 65, 190}));
}

// The environment belongs to the whole process, so the variables are cleared before and after each
// test. One that a test sets must be in kNames, or it would leak into the next.
class Settings : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : kNames) ::unsetenv(name);
  }
  void TearDown() override { SetUp(); }
  static constexpr const char* kNames[] = {"INTRO_HOST",     "INTRO_SPEED",      "INTRO_CAPTURE",
                                           "INTRO_HEAP_KB",  "INTRO_START_MODE", "INTRO_INPUT",
                                           "INTRO_JOYSTICK", "INTRO_MOUSE"};
};

TEST_F(Settings, HeadlessRunsFastByDefaultAndTakesItsValues) {
  ::setenv("INTRO_HOST", "headless", 1);
  ::setenv("INTRO_HEAP_KB", "106", 1);
  ::setenv("INTRO_START_MODE", "13", 1);
  ::setenv("INTRO_CAPTURE", "/tmp/somewhere", 1);
  std::string error;
  // The start mode is read as hexadecimal, "13" as 0x13, but the heap size as decimal. INTRO_SPEED
  // is unset, so the fast speed follows from the headless host.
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
  // The settings are a snapshot, so new variables count only after another read.
  s = host::SettingsFromEnvironment(&error);
  EXPECT_EQ(error, "");
  EXPECT_TRUE(s.devices.joystick);
  EXPECT_TRUE(s.devices.mouse);
  // Two entries give three events: an entry can stand for more than one.
  EXPECT_EQ(s.input.size(), 3u);
}

TEST_F(Settings, ValuesThatCannotBeUsedAreReported) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"INTRO_HOST", "window"},     {"INTRO_SPEED", "slow"},   {"INTRO_HEAP_KB", "577"},
      {"INTRO_HEAP_KB", "12k"},     {"INTRO_HEAP_KB", "-1"},   {"INTRO_START_MODE", "4"},
      {"INTRO_START_MODE", "13h"},  {"INTRO_JOYSTICK", "yes"}, {"INTRO_MOUSE", "Present"},
      {"INTRO_INPUT", "10:push:A"},
  };
  for (const auto& [name, value] : cases) {
    // Clears the previous case's value, which would otherwise raise the error by itself.
    SetUp();
    ::setenv(name, value, 1);
    std::string error;
    host::SettingsFromEnvironment(&error);
    EXPECT_NE(error, "") << name << "=" << value;
  }
}

}  // namespace
