// The timer module: the rate, the handler's work and its passing on of
// ticks, the joystick detection, and the shutdown.
#include "input/timer.h"

#include <gtest/gtest.h>

#include "input/input_fixture.h"

namespace {

using input_test::CountingGamePort;
using input_test::InputFixture;
using input_test::PortRecorder;
using input_test::PortWrite;

constexpr platform::VirtualTime kSecond = 1'000'000'000;

// 54 ticks a second need the divisor 22095, or 0x564F, sent as 0x4F and then 0x56. The reset sends
// 65535 and selects mode 2. A rate of 18 would need about 66288, more than 16 bits hold.
TEST(Timer, RatesAreWrittenAsModeByteThenDivisorLowAndHigh) {
  InputFixture f;
  PortRecorder timer(*f.machine, f.machine->pit(), {0x40, 0x43});
  f.input.timer.SetTimerRate(54);
  f.input.timer.ResetTimerRate();
  EXPECT_EQ(
      timer.writes,
      (std::vector<PortWrite>{
          {0x43, 0x36}, {0x40, 0x4F}, {0x40, 0x56}, {0x43, 0x34}, {0x40, 0xFF}, {0x40, 0xFF}}));
  EXPECT_EQ(f.machine->pit().mode(), 2);
  EXPECT_EQ(f.machine->pit().divisor(), 65535u);
  f.input.timer.SetTimerRate(19);  // the lowest rate whose divisor fits: 62798
  EXPECT_EQ(f.machine->pit().divisor(), 62798u);
}

// The counter is raised before it is tested, so the first tick passed on is number 3. The
// multiples of three from 3 to 255 make 85, and the wrap to 0 adds one more. The handler ends only
// the other 170 ticks itself; a tick passed on is left to the old handler.
TEST(Timer, EightySixOfEvery256TicksArePassedOnTheOthersEnded) {
  InputFixture f;
  auto& timer = f.input.timer;
  std::vector<uint8_t> passed_at;
  timer.OldTimerVector = [&] { passed_at.push_back(timer.TickCount); };
  PortRecorder pic(*f.machine, f.machine->pic(), {0x20});
  for (int i = 0; i < 256; ++i) timer.TimerHandler();
  EXPECT_EQ(passed_at.size(), 86u);
  EXPECT_EQ(pic.writes.size(), 256u - 86u);
  EXPECT_EQ(passed_at.front(), 3);
  EXPECT_EQ(passed_at[passed_at.size() - 2], 255);
  EXPECT_EQ(passed_at.back(), 0) << "255 and then 0 both pass the tick on";
}

TEST(Timer, BiosHandlerRuns86TimesOverAny256Ticks) {
  InputFixture f;
  f.input.timer.InitTimer();
  // Moves to some point inside the counter's cycle. From anywhere, 256 ticks in a row take each
  // counter value once, so the total does not depend on the start.
  f.machine->AdvanceTo(f.machine->now() + 777 * platform::kNanosecondsPerMillisecond);
  const uint64_t first = f.machine->pit().ticks();
  const uint32_t bios_before = f.machine->BiosTickCount();
  while (f.machine->pit().ticks() < first + 256)
    f.machine->AdvanceTo(f.machine->now() + platform::kNanosecondsPerMillisecond);
  EXPECT_EQ(f.machine->BiosTickCount() - bios_before, 86u);
}

// Bits 0 and 1 of port 0x61 gate the speaker. They are set again before the second tick, which
// must leave them alone, so sound started later is not cut off.
TEST(Timer, FirstInterruptOnlySwitchesTheSpeakerOff) {
  InputFixture f;
  auto& timer = f.input.timer;
  timer.OldTimerVector = [] {};
  f.machine->Out8(0x61, 0x03);
  timer.TimerHandler();
  EXPECT_EQ(f.machine->keyboard().speaker_gate(), 0);
  f.machine->Out8(0x61, 0x03);
  timer.TimerHandler();
  EXPECT_EQ(f.machine->keyboard().speaker_gate(), 3);
}

// A single handler call already brings the key into the snapshot, so the handler itself runs the
// controls update.
TEST(Timer, EveryTickRebuildsTheControls) {
  InputFixture f;
  auto& timer = f.input.timer;
  timer.OldTimerVector = [] {};
  f.input.keyboard.KeyTable[0x39] = 1;
  timer.TimerHandler();
  EXPECT_EQ(f.input.controls.KeySnapshot[0x39], 1);
}

TEST(Timer, InitRaisesTheRateAndTheBiosStillCountsAThirdOfTheTicks) {
  InputFixture f;
  f.input.timer.InitTimer();
  EXPECT_EQ(f.machine->pit().divisor(), 22095u);
  const uint32_t bios_before = f.machine->BiosTickCount();
  const uint64_t ticks_before = f.machine->pit().ticks();
  f.machine->AdvanceTo(f.machine->now() + 10 * kSecond);
  EXPECT_EQ(f.machine->pit().ticks() - ticks_before, 540u);  // 54.002 a second
  // The 8-bit tick counter passes on at 0, 3, ..., 255, so twice in a row
  // at each wrap: 85 + 1 + 85 + 1 + 9 of the 540 ticks (counts 1 to 28 last).
  EXPECT_EQ(f.machine->BiosTickCount() - bios_before, 181u);
  // A tick that neither handler ended would stay in service here and hold back later ones.
  EXPECT_EQ(f.machine->pic().in_service(), 0) << "every tick was ended";
}

// Both axes must count at most 2500: 2501 on either one means no joystick, and so does the loop
// limit 15536. Each case configures the opposite of the expected result, which shows that
// detection overwrites the field in both directions.
TEST(Timer, JoystickDetectionTakesTheConfigurationsFieldOver) {
  struct Case {
    uint32_t x, y;
    uint8_t configured;
    uint8_t detected;
  };
  const Case cases[] = {
      {2500, 2500, 0, 1}, {2501, 100, 1, 0}, {100, 2501, 1, 0}, {15536, 15536, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    InputFixture f;
    CountingGamePort port(*f.machine);
    port.x_count = c.x, port.y_count = c.y;
    f.SetConfig(1, c.configured);
    f.input.timer.InitTimer();
    EXPECT_EQ(f.input.timer.JoystickDetected, c.detected);
    EXPECT_EQ(f.system->runtime.config.JoystickPresent(), c.detected);
  }
}

// The centre counts 200 and 300 give thresholds at half and one and a half times their value: 100
// and 300, then 150 and 450.
TEST(Timer, FoundJoystickIsCalibratedAfterTheSettlingWaitAndPolledOnEveryTick) {
  InputFixture f;
  CountingGamePort port(*f.machine);
  port.x_count = 200, port.y_count = 300;
  const platform::VirtualTime start = f.machine->now();
  f.input.timer.InitTimer();
  EXPECT_EQ(f.machine->now() - start, 100 * platform::kNanosecondsPerMillisecond);
  const auto& c = f.input.controls;
  EXPECT_EQ(c.JoystickLowX, 100);
  EXPECT_EQ(c.JoystickHighX, 300);
  EXPECT_EQ(c.JoystickLowY, 150);
  EXPECT_EQ(c.JoystickHighY, 450);
  // Taken after initialisation, so the reads for detection and calibration do not count. What
  // remains is one start for each of the 54 ticks in a second.
  const int starts = port.starts;
  f.machine->AdvanceTo(f.machine->now() + kSecond);
  EXPECT_EQ(port.starts - starts, 54);
}

TEST(Timer, ShutdownPutsTheVectorAndTheRateBack) {
  InputFixture f;
  f.input.timer.InitTimer();
  // Placed after initialisation, so only the writes of the shutdown are recorded.
  PortRecorder timer(*f.machine, f.machine->pit(), {0x40, 0x43});
  EXPECT_EQ(f.ExitCodeOf([&] { f.system->runtime.ExitProgram(0); }), 0);
  EXPECT_EQ(timer.writes, (std::vector<PortWrite>{{0x43, 0x34}, {0x40, 0xFF}, {0x40, 0xFF}}));
  const uint32_t bios_before = f.machine->BiosTickCount();
  const uint8_t ticks_before = f.input.timer.TickCount;
  f.machine->AdvanceTo(f.machine->now() + kSecond);
  EXPECT_EQ(f.input.timer.TickCount, ticks_before) << "the program's handler is gone";
  // With divisor 65535 the timer runs at about 18.2 ticks a second, and the BIOS now counts every
  // one.
  EXPECT_EQ(f.machine->BiosTickCount() - bios_before, 18u);
}

}  // namespace
