// The game port: deadline-based one-shots counted in reads of fixed cost,
// the buttons, and an absent stick.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "platform/machine.h"
#include "platform/test_machine.h"

namespace {

using platform::GamePort;
using platform_test::TestMachine;

struct Counts {
  uint32_t x = 0, y = 0, reads = 0;
};

// Starts the one-shots, then counts the reads that find each axis still
// timing until both have ended (at most `limit` reads).
Counts CountAxes(platform::Machine& m, uint32_t limit = 20000) {
  m.Cli();
  m.Out8(GamePort::kPort, 0);
  Counts counts;
  m.In8(GamePort::kPort);  // the button read
  while (counts.reads < limit) {
    const uint8_t v = m.In8(GamePort::kPort);
    ++counts.reads;
    if (!(v & 3)) break;
    counts.x += v & 1;
    counts.y += (v >> 1) & 1;
  }
  m.Sti();
  return counts;
}

TEST(GamePort, CountsDependOnlyOnThePosition) {
  struct Case {
    double x, y;
    uint32_t count_x, count_y;
  };
  const Case cases[] = {{0.5, 0.5, 298, 298}, {0.0, 1.0, 23, 573}, {1.0, 0.25, 573, 161}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    TestMachine m;
    m->game_port().SetPresent(true);
    m->game_port().SetStick(0, c.x, c.y);
    m->AdvanceTo(123'456'789);  // wherever the clock stands
    const Counts counts = CountAxes(*m);
    EXPECT_EQ(counts.x, c.count_x);
    EXPECT_EQ(counts.y, c.count_y);
  }
}

TEST(GamePort, EveryReadCostsTheSameVirtualTime) {
  TestMachine m;
  m->game_port().SetPresent(true);
  const platform::VirtualTime before = m->now();
  for (int i = 0; i < 10; ++i) m->In8(GamePort::kPort);
  EXPECT_EQ(m->now() - before, 10 * GamePort::kReadCost);
}

TEST(GamePort, AbsentStickReadsAllOnesAndNeverStopsTiming) {
  TestMachine m;
  EXPECT_EQ(m->In8(GamePort::kPort), 0xFF);
  const Counts counts = CountAxes(*m, 15536);
  EXPECT_EQ(counts.x, 15536u);
  EXPECT_EQ(counts.y, 15536u);
}

TEST(GamePort, ButtonsReadZeroWhilePressed) {
  TestMachine m;
  auto& port = m->game_port();
  port.SetPresent(true);
  EXPECT_EQ(m->In8(GamePort::kPort) & 0xF0, 0xF0);
  port.SetButtons(0x01);
  EXPECT_EQ(m->In8(GamePort::kPort) & 0xF0, 0xE0);
  port.SetButtons(0x0A);  // buttons 2 and 4
  EXPECT_EQ(m->In8(GamePort::kPort) & 0xF0, 0x50);
}

TEST(GamePort, AMoveDuringTheTimingWaitsForTheNextStart) {
  TestMachine m;
  auto& port = m->game_port();
  port.SetPresent(true);
  m->Out8(GamePort::kPort, 0);
  port.SetStick(0, 0.0, 0.0);
  m->AdvanceTo(m->now() + 100'000);  // 100 us: a centred one-shot still runs
  EXPECT_EQ(m->In8(GamePort::kPort) & 3, 3);
  EXPECT_EQ(CountAxes(*m).x, 23u);
}

TEST(GamePort, PositionsOutsideTheRangeAreClipped) {
  TestMachine m;
  auto& port = m->game_port();
  port.SetStick(0, -3.0, 7.0);
  EXPECT_EQ(port.stick_x(0), 0.0);
  EXPECT_EQ(port.stick_y(0), 1.0);
  port.SetStick(0, std::nan(""), 0.5);
  EXPECT_EQ(port.stick_x(0), 0.0);
  port.SetStick(5, 0.1, 0.1);  // no such stick: nothing changes
  EXPECT_EQ(port.stick_y(0), 0.5);
}

}  // namespace
