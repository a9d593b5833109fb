// The interval timer over virtual time, with the BIOS tick count it drives.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "platform/machine.h"
#include "platform/pit.h"
#include "platform/test_machine.h"

namespace {

using platform::Pit;
using platform_test::kSecond;
using platform_test::TestMachine;

void ProgramDivisor(platform::Machine& machine, uint16_t divisor) {
  machine.Out8(Pit::kControl, 0x36);  // channel 0, low then high byte, square wave
  machine.Out8(Pit::kChannel0, static_cast<uint8_t>(divisor));
  machine.Out8(Pit::kChannel0, static_cast<uint8_t>(divisor >> 8));
}

TEST(Timer, DefaultRateIsCountedByTheBiosHandler) {
  TestMachine m;
  EXPECT_EQ(m->pit().divisor(), 65536u);
  m->AdvanceTo(kSecond);
  EXPECT_EQ(m->BiosTickCount(), 18u);  // 1193182 / 65536 = 18.2 Hz
  m->AdvanceTo(10 * kSecond);
  EXPECT_EQ(m->BiosTickCount(), 182u);
  EXPECT_EQ(m->pit().ticks(), 182u);
  EXPECT_EQ(m->pic().in_service(), 0);  // every tick was ended
}

TEST(Timer, TickCountCarriesIntoItsHighWord) {
  TestMachine m;
  m->memory().Write16(0x46C, 0xFFFF);
  m->AdvanceTo(kSecond / 18);
  EXPECT_EQ(m->BiosTickCount(), 0x10000u);
}

TEST(Timer, ReprogrammedDivisorChangesTheRateFromThatMoment) {
  struct Case {
    uint16_t divisor;
    uint32_t ticks_in_a_second;
  };
  for (const Case& c : {Case{22096, 53}, Case{11932, 99}, Case{0, 18}}) {
    SCOPED_TRACE(c.divisor);
    TestMachine m;
    m->AdvanceTo(kSecond);
    ProgramDivisor(*m, c.divisor);
    EXPECT_EQ(m->pit().divisor(), c.divisor == 0 ? 65536u : c.divisor);
    m->AdvanceTo(2 * kSecond);
    EXPECT_EQ(m->BiosTickCount(), 18u + c.ticks_in_a_second);
  }
}

TEST(Timer, ControlWordOfAnotherChannelDoesNotBreakTheByteSequence) {
  TestMachine m;
  m->Out8(Pit::kControl, 0x36);
  m->Out8(Pit::kChannel0, 0x50);
  m->Out8(Pit::kControl, 0xB6);  // channel 2 (the speaker's)
  m->Out8(Pit::kChannel0, 0x56);
  EXPECT_EQ(m->pit().divisor(), 0x5650u);
}

TEST(Timer, ControlWordSelectsTheMode) {
  struct Case {
    uint8_t control;
    uint8_t mode;
  };
  // 34h mode 2, 36h mode 3, 3Ch mode 6 (= 2), 3Eh mode 7 (= 3), 30h mode 0.
  for (const Case& c :
       {Case{0x34, 2}, Case{0x36, 3}, Case{0x3C, 2}, Case{0x3E, 3}, Case{0x30, 0}}) {
    SCOPED_TRACE(c.control);
    TestMachine m;
    m->Out8(Pit::kControl, c.control);
    EXPECT_EQ(m->pit().mode(), c.mode);
  }
  TestMachine m;
  m->Out8(Pit::kControl, 0x34);
  m->Out8(Pit::kControl, 0x00);  // latching the count changes no mode
  m->Out8(Pit::kControl, 0xB6);  // channel 2
  EXPECT_EQ(m->pit().mode(), 2);
}

TEST(Timer, ChainedHandlerPassesEveryTickToTheSavedVector) {
  TestMachine m;
  const uint8_t vector = platform::Pic::kVectorBase;
  const platform::InterruptHandler saved = m->vectors().Get(vector);
  int own = 0;
  m->vectors().Set(vector, [&] {
    ++own;
    saved();  // counts the tick and ends the interrupt
  });
  m->AdvanceTo(kSecond);
  EXPECT_EQ(own, 18);
  EXPECT_EQ(m->BiosTickCount(), 18u);
  m->vectors().Set(vector, saved);
  m->AdvanceTo(2 * kSecond);
  EXPECT_EQ(own, 18);
  EXPECT_EQ(m->BiosTickCount(), 36u);
}

TEST(Timer, TickTimesStayExactOverHoursOfVirtualTime) {
  // A timer alone, on a clock of its own, ticked by hand: about five hours
  // of the default rate.
  platform::VirtualTime now = 0;
  platform::VirtualTime next = 0;
  std::function<void()> pending;
  Pit pit([&] { return now; },
          [&](platform::VirtualTime when, std::function<void()> action) {
            next = when;
            pending = std::move(action);
          },
          [] {});
  pit.Start();
  constexpr uint64_t kTicks = 330'000;
  platform::VirtualTime previous = 0;
  for (uint64_t i = 1; i <= kTicks; ++i) {
    ASSERT_GT(next, previous) << i;
    previous = next;
    now = next;
    std::function<void()> action = std::move(pending);
    action();
  }
  const auto expected = static_cast<platform::VirtualTime>(
      static_cast<unsigned __int128>(kTicks + 1) * 65536 * kSecond / Pit::kInputHz);
  EXPECT_EQ(next, expected);
  EXPECT_EQ(pit.ticks(), kTicks);
}

}  // namespace
