// The control mapping: the flags from the configured keys and the joystick,
// the snapshot's delay, and the joystick's read, poll and calibration.
#include "input/controls.h"

#include <gtest/gtest.h>

#include "input/input_fixture.h"

namespace {

using input_test::CountingGamePort;
using input_test::InputFixture;

// Checks how held keys and joystick state become control flags. Most tests write the key table,
// the configuration record or the joystick flags directly and call the update themselves, while
// others send key events through the emulated machine. A key passes through two stages, the
// table's copy in the snapshot and then the flag, so it needs two updates; joystick flags need
// one. The axis tests replace the game port with one that reports chosen counts.
constexpr platform::VirtualTime kMs = platform::kNanosecondsPerMillisecond;

// Control keys: Left A, Right D, Up W, Down S, Fire1 Ctrl, Fire2 Space.
constexpr uint8_t kKeys[6] = {0x1E, 0x20, 0x11, 0x1F, 0x1D, 0x39};

// Configuration bytes 42 to 47 name the six keys in the order of kKeys, so they must be set before
// the first update that is to see them.
struct ControlsFixture : InputFixture {
  ControlsFixture() {
    for (size_t k = 0; k < 6; ++k) SetConfig(42 + k, kKeys[k]);
  }
  input::ControlMapping& c() { return input.controls; }
};

// The flags are built from the snapshot the previous tick left, and the snapshot is refreshed
// afterwards. A press or release therefore shows in the snapshot one tick before it shows in the
// flag.
TEST(Controls, KeyReachesTheSnapshotAfterOneTickAndItsFlagAfterTwo) {
  ControlsFixture f;
  f.input.controls.InitControls();
  f.input.timer.InitTimer();
  // Between two ticks: just after one, well before the next (18.5 ms apart).
  const uint64_t tick = f.machine->pit().ticks();
  while (f.machine->pit().ticks() == tick) f.machine->AdvanceTo(f.machine->now() + kMs / 10);
  // The key has to arrive clearly between two ticks. Five milliseconds after one tick leaves about
  // 13 before the next, so no tick slips in before the first checks.
  f.machine->AdvanceTo(f.machine->now() + 5 * kMs);
  const uint8_t ctrl = 0x1D;
  f.machine->keyboard().KeyEvent({&ctrl, 1});
  EXPECT_EQ(f.input.keyboard.KeyTable[0x1D], 1);
  EXPECT_EQ(f.c().KeySnapshot[0x1D], 0);

  // Steps by a tenth of a millisecond until the tick count changes, so it returns just after one
  // tick and cannot skip over a second.
  auto next_tick = [&] {
    const uint64_t now_tick = f.machine->pit().ticks();
    while (f.machine->pit().ticks() == now_tick) f.machine->AdvanceTo(f.machine->now() + kMs / 10);
  };
  next_tick();
  EXPECT_EQ(f.c().KeySnapshot[0x1D], 1);
  EXPECT_EQ(f.c().Controls.Fire1, 0);
  next_tick();
  EXPECT_EQ(f.c().Controls.Fire1, 1);

  // A release code is the make code with bit 7 set: 0x1D | 0x80 = 0x9D.
  const uint8_t release = 0x9D;
  f.machine->keyboard().KeyEvent({&release, 1});
  next_tick();
  EXPECT_EQ(f.c().KeySnapshot[0x1D], 0);
  EXPECT_EQ(f.c().Controls.Fire1, 1);
  next_tick();
  EXPECT_EQ(f.c().Controls.Fire1, 0);
}

// A fresh fixture for each key keeps the flag of one round from showing up in the next.
TEST(Controls, EachConfiguredKeyDrivesItsFlag) {
  using Flag = uint8_t input::ControlFlags::*;
  const Flag flags[6] = {&input::ControlFlags::Left,  &input::ControlFlags::Right,
                         &input::ControlFlags::Up,    &input::ControlFlags::Down,
                         &input::ControlFlags::Fire1, &input::ControlFlags::Fire2};
  for (size_t k = 0; k < 6; ++k) {
    SCOPED_TRACE(k);
    ControlsFixture f;
    f.input.keyboard.KeyTable[kKeys[k]] = 7;  // held: any non-zero count
    // The first call only brings the key into the snapshot; the second turns it into the flag.
    f.c().UpdateControls();
    f.c().UpdateControls();
    input::ControlFlags expected;
    expected.*flags[k] = 1;
    EXPECT_EQ(f.c().Controls.*flags[k], 1);
    const auto& got = f.c().Controls;
    // The sum over all eight flags is 1 only if no other flag was set along with the expected one.
    EXPECT_EQ(
        got.Left + got.Right + got.Up + got.Down + got.Fire1 + got.Fire2 + got.Fire3 + got.Fire4,
        1);
  }
}

// The entry of 0x1E is held as well, so the test would fail if the configured 0x9E were cut to its
// low seven bits, which give 0x1E.
TEST(Controls, KeyCodesOf128AndAboveNeverSetAFlag) {
  ControlsFixture f;
  f.SetConfig(42, 0x9E);  // Left on the release code of A
  f.input.keyboard.KeyTable[0x1E] = 1;
  f.c().UpdateControls();
  f.c().UpdateControls();
  EXPECT_EQ(f.c().Controls.Left, 0);
  EXPECT_EQ(f.c().KeySnapshot[0x9E], 0);
}

// Only the value 1 counts as present; 2 is treated like 0. The flags for Right and Down start
// clear, so a present joystick must leave Right clear too.
TEST(Controls, JoystickFlagsCountOnlyWhenTheJoystickIsPresent) {
  for (uint8_t present : {uint8_t{0}, uint8_t{1}, uint8_t{2}}) {
    SCOPED_TRACE(present);
    ControlsFixture f;
    f.SetConfig(1, present);
    f.c().JoystickFlags = {1, 0, 1, 0, 1, 1, 1, 1};
    f.c().UpdateControls();
    const input::ControlFlags& got = f.c().Controls;
    const uint8_t on = present == 1 ? 1 : 0;
    EXPECT_EQ(got.Left, on);
    EXPECT_EQ(got.Up, on);
    EXPECT_EQ(got.Fire3, on);
    EXPECT_EQ(got.Fire4, on);
    EXPECT_EQ(got.Right, 0);
  }
}

// Either source is enough by itself: first only the button is down, then only the key. The key
// needs its two updates again.
TEST(Controls, JoystickButtonAndKeyCombine) {
  ControlsFixture f;
  f.SetConfig(1, 1);
  f.c().JoystickFlags.Fire1 = 1;
  f.c().UpdateControls();
  EXPECT_EQ(f.c().Controls.Fire1, 1);
  f.c().JoystickFlags.Fire1 = 0;
  f.input.keyboard.KeyTable[0x1D] = 1;
  f.c().UpdateControls();
  f.c().UpdateControls();
  EXPECT_EQ(f.c().Controls.Fire1, 1);
}

// The half is rounded down before it is subtracted and added: 101 / 2 = 50, giving 51 and 151. A
// centre of 0 puts both thresholds at 0.
TEST(Controls, CalibrationCentreGivesHalfAndOneAndAHalfTimesIt) {
  struct Case {
    uint32_t centre;
    uint16_t low, high;
  };
  for (const Case& c : {Case{100, 50, 150}, Case{101, 51, 151}, Case{0, 0, 0}}) {
    SCOPED_TRACE(c.centre);
    ControlsFixture f;
    CountingGamePort port(*f.machine);
    port.x_count = port.y_count = c.centre;
    f.c().CalibrateJoystick();
    EXPECT_EQ(f.c().JoystickLowX, c.low);
    EXPECT_EQ(f.c().JoystickHighX, c.high);
    EXPECT_EQ(f.c().JoystickLowY, c.low);
    EXPECT_EQ(f.c().JoystickHighY, c.high);
  }
}

// With thresholds 50 and 150, a count of 50 is already Left and 51 is not; 150 is Right and 149 is
// not. The last case pairs 0 with the loop limit 15536 and sets a direction on both axes at once.
TEST(Controls, PollSetsDirectionsAtTheThresholdsInclusive) {
  struct Case {
    uint32_t x, y;
    input::ControlFlags flags;
  };
  const Case cases[] = {
      {50, 100, {1, 0, 0, 0}},  {51, 100, {0, 0, 0, 0}}, {149, 100, {0, 0, 0, 0}},
      {150, 100, {0, 1, 0, 0}}, {100, 50, {0, 0, 1, 0}}, {100, 150, {0, 0, 0, 1}},
      {0, 15536, {1, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    ControlsFixture f;
    CountingGamePort port(*f.machine);
    f.c().CalibrateJoystick();  // centre 100, 100
    // The counts may change only after calibration, which reads the same port and would otherwise
    // take them as the centre.
    port.x_count = c.x, port.y_count = c.y;
    f.c().PollJoystick();
    const input::ControlFlags& got = f.c().JoystickFlags;
    EXPECT_EQ(got.Left, c.flags.Left);
    EXPECT_EQ(got.Right, c.flags.Right);
    EXPECT_EQ(got.Up, c.flags.Up);
    EXPECT_EQ(got.Down, c.flags.Down);
  }
}

// An axis that never ends gets the loop limit, 15536, as its count, while the other keeps its own,
// here 3. The read must also leave interrupts enabled.
TEST(Controls, ReadStopsAtTheLoopLimitOrWhenTheFirstStickHasEnded) {
  ControlsFixture f;
  CountingGamePort port(*f.machine);
  port.x_count = 1'000'000, port.y_count = 3;
  f.c().ReadJoystick();
  EXPECT_EQ(f.c().JoystickX, 15536);
  EXPECT_EQ(f.c().JoystickY, 3);
  EXPECT_TRUE(f.machine->interrupts_enabled());
  // The second stick's bits (2, 3) never end the loop nor keep it going.
  port.x_count = 40, port.y_count = 20;
  // 0xFC holds bits 2 and 3 high for good, yet the loop still ends after 40 reads, when bits 0 and
  // 1 are both low.
  port.buttons = 0xFC;
  f.c().ReadJoystick();
  EXPECT_EQ(f.c().JoystickX, 40);
  EXPECT_EQ(f.c().JoystickY, 20);
}

TEST(Controls, ButtonsAreTakenFromTheSingleReadBeforeTheAxisLoop) {
  ControlsFixture f;
  CountingGamePort port(*f.machine);
  port.buttons = 0xA0;  // buttons 1 and 3 pressed (bits 4 and 6 low)
  f.c().ReadJoystick();
  // This is a reference, so the checks after later reads see the new flags without fetching them
  // again.
  const input::ControlFlags& got = f.c().JoystickFlags;
  EXPECT_EQ(got.Fire1, 1);
  EXPECT_EQ(got.Fire2, 0);
  EXPECT_EQ(got.Fire3, 1);
  EXPECT_EQ(got.Fire4, 0);
  // A button pressed during the axis loop shows on the next read only.
  port.buttons = 0xF0;
  // The argument counts reads since the port was last written; 0 is the button read, so 5 falls
  // inside the axis loop.
  port.on_read = [&](uint32_t k) {
    if (k == 5) port.buttons = 0xD0;  // button 2
  };
  f.c().ReadJoystick();
  EXPECT_EQ(got.Fire1, 0);
  EXPECT_EQ(got.Fire2, 0);
  port.on_read = nullptr;
  f.c().ReadJoystick();
  EXPECT_EQ(got.Fire2, 1);
}

TEST(Controls, InitInstallsTheKeyboardAndShutdownRestoresIt) {
  ControlsFixture f;
  f.c().InitControls();
  const uint8_t a = 0x1E;
  f.machine->keyboard().KeyEvent({&a, 1});
  EXPECT_EQ(f.input.keyboard.KeyTable[0x1E], 1);
  // Ending the program runs the shutdown that hands the keyboard back; ExitCodeOf turns the exit
  // into a value, so the test can go on with the same machine.
  EXPECT_EQ(f.ExitCodeOf([&] { f.system->runtime.ExitProgram(0); }), 0);
  // Interrupts must be on for the next key to be delivered. It then lands in the BIOS buffer and
  // leaves the program's table alone.
  f.machine->Sti();
  const uint8_t b = 0x30;
  f.machine->keyboard().KeyEvent({&b, 1});
  f.machine->AdvanceTo(f.machine->now() + 5 * kMs);
  EXPECT_EQ(f.input.keyboard.KeyTable[0x30], 0);
  EXPECT_TRUE(f.machine->keyboard_bios().CheckKey());
}

}  // namespace
