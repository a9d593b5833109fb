// Whatever way the program ends, it leaves the machine as it found it: the
// timer back in mode 2 with the divisor 65535, the timer and keyboard
// interrupts back with the BIOS, the mouse driver without the program's
// handler.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "input/input_fixture.h"
#include "support/machine_fixture.h"
#include "support/media_builder.h"

namespace {

using input_test::PortRecorder;
using input_test::PortWrite;
using test_support::IntroMembers;
using test_support::TestMember;

// Provokes each listed ending of the program and then examines the emulated machine it leaves
// behind. ExitPaths pairs the setup of an ending with its expected exit code; the first test gives
// each a new fixture, records the timer's port writes during Run, then types a key and lets a
// second pass to see whose interrupt handlers respond. The second test counts mouse service calls
// with and without a driver.
constexpr platform::VirtualTime kMs = platform::kNanosecondsPerMillisecond;

void KeyAt(platform::Machine& machine, platform::VirtualTime when, std::vector<uint8_t> bytes) {
  machine.Schedule(when, [&machine, bytes] { machine.keyboard().KeyEvent(bytes); });
}

// The defaults describe a run that reaches its script's end marker, so an entry states only what
// it changes.
struct ExitPath {
  const char* what;
  int code;
  std::vector<TestMember> members = IntroMembers("=Hello\nP1\n-EOT-\n");
  uint32_t heap_kb = 512;
  std::vector<std::string> parameters = {"-RUN"};
  std::function<void(platform::Machine&)> input = nullptr;
};

std::vector<ExitPath> ExitPaths() {
  std::vector<ExitPath> paths;
  paths.push_back({"the end marker", 0});
  paths.push_back({"Escape during a wait", 10});
  paths.back().input = [](platform::Machine& m) { KeyAt(m, 500 * kMs, {0x01}); };
  paths.push_back({"heap overflow", 203});
  paths.back().heap_kb = 64;
  paths.push_back({"no bank", 255});
  // An empty list makes the test write no bank file at all, rather than a bank without members.
  paths.back().members.clear();
  paths.push_back({"member missing", 255, IntroMembers("S[absent.pcx]\n-EOT-\n")});
  paths.push_back({"no -RUN", 255});
  paths.back().parameters = {"-GO"};
  paths.push_back({"faces too large", 255});
  paths.back().members[0].data = test_support::SolidImage(256, 200, 1);
  paths.back().heap_kb = 108;
  paths.push_back({"font too large", 255});
  paths.back().members[1].data = test_support::SolidImage(256, 200, 1);
  paths.back().heap_kb = 108;
  paths.push_back({"Alt+Q in a pause", 255});
  paths.back().input = [](platform::Machine& m) {
    // No release byte follows, so Alt is still held when Q, scan code 0x10, arrives 100 ms later.
    KeyAt(m, 3000 * kMs, {0x38});
    KeyAt(m, 3100 * kMs, {0x10});
  };
  paths.push_back({"right Alt+Q at once", 255});
  paths.back().input = [](platform::Machine& m) {
    // The prefix 0xE0 turns scan code 0x38 into the right Alt key. Both events fall at virtual
    // time 1, the very start of the run.
    KeyAt(m, 1, {0xE0, 0x38});
    KeyAt(m, 1, {0x10});
  };
  return paths;
}

TEST(MachineRestored, AfterEveryExitPath) {
  for (const ExitPath& path : ExitPaths()) {
    SCOPED_TRACE(path.what);
    test_support::SystemFixture f(path.parameters, path.heap_kb);
    platform::Machine& m = *f.machine;
    m.mouse().SetPresent(true);
    if (!path.members.empty()) f.folder.Write("intro.-0", test_support::BuildBank(path.members));
    if (path.input) path.input(m);
    PortRecorder timer(m, m.pit(), {0x40, 0x43});
    EXPECT_EQ(f.system->Run(), path.code);
    m.dos().CloseAll();

    // Guards the iterator arithmetic below: end() - 3 would lie before the start of a shorter
    // list.
    ASSERT_GE(timer.writes.size(), 3u);
    // Earlier writes may set other rates, so only the last three count. The control word 0x34
    // selects counter 0, low byte then high byte, in mode 2; the two bytes 0xFF then make the
    // divisor 0xFFFF = 65535.
    EXPECT_EQ(std::vector<PortWrite>(timer.writes.end() - 3, timer.writes.end()),
              (std::vector<PortWrite>{{0x43, 0x34}, {0x40, 0xFF}, {0x40, 0xFF}}));
    EXPECT_EQ(m.pit().mode(), 2);
    EXPECT_EQ(m.pit().divisor(), 65535u);
    EXPECT_EQ(m.mouse().event_mask(), 0);
    EXPECT_FALSE(m.mouse().has_handler());
    EXPECT_FALSE(f.folder.Exists("INTRO.$$$")) << "no temporary file is left";

    // The BIOS's handlers do the work again, the program's do not.
    m.Sti();
    const uint8_t ticks = f.system->input.timer.TickCount;
    const auto keys = f.system->input.keyboard.KeyTable;
    const uint32_t bios_ticks = m.BiosTickCount();
    while (m.keyboard_bios().CheckKey()) m.keyboard_bios().ReadKey();
    // 0x1E presses the A key and 0x9E, the same code with bit 7 set, releases it. The BIOS
    // therefore returns 0x1E61 below: the scan code in the high byte, the letter a in the low one.
    m.keyboard().KeyEvent(std::vector<uint8_t>{0x1E, 0x9E});
    m.AdvanceTo(m.now() + 1000 * kMs);
    EXPECT_EQ(f.system->input.timer.TickCount, ticks);
    EXPECT_EQ(m.BiosTickCount() - bios_ticks, 18u) << "18.2 a second at the divisor 65535";
    EXPECT_EQ(f.system->input.keyboard.KeyTable, keys);
    EXPECT_EQ(m.keyboard_bios().ReadKey(), 0x1E61);
  }
}

TEST(MachineRestored, MouseServicesAreCalledOnlyWhenADriverIsThere) {
  for (bool mouse : {false, true}) {
    SCOPED_TRACE(mouse);
    test_support::SystemFixture f;
    f.machine->mouse().SetPresent(mouse);
    f.folder.Write("intro.-0", test_support::BuildBank(IntroMembers("-EOT-\n")));
    EXPECT_EQ(f.system->Run(), 0);
    EXPECT_EQ(f.machine->mouse().service_calls(), mouse ? 6u : 0u)
        << "five set-up calls and the removal";
  }
}

}  // namespace
