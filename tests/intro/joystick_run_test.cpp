// A whole run with a joystick on the game port, moved by scripted input:
// the detection finds it and the control flags follow the stick.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/core/input_script.h"
#include "support/machine_fixture.h"
#include "support/media_builder.h"

namespace {

// Runs the whole program against scripted joystick input and judges the control flags afterwards,
// from a recording. RunWithJoystick writes a bank, schedules the input and samples the flags at
// the retraces until Run returns; Always then checks one flag over a window of virtual time. The
// events and the observer must be in place before Run, which returns once the program has ended.
constexpr platform::VirtualTime kMs = platform::kNanosecondsPerMillisecond;

struct Sample {
  platform::VirtualTime when;
  input::ControlFlags controls;
};

std::vector<Sample> RunWithJoystick(const std::string& input, bool present, int* code) {
  test_support::SystemFixture f;
  f.folder.Write("intro.-0", test_support::BuildBank(test_support::IntroMembers("P3\n-EOT-\n")));
  std::string error;
  const auto events = host::ParseInputList(input, &error);
  EXPECT_TRUE(events) << error;
  host::ScheduleInput(*f.machine, {present, false}, *events);
  std::vector<Sample> samples;
  f.machine->vga().SetRetraceObserver([&](uint64_t, platform::VirtualTime when) {
    samples.push_back({when, f.system->input.controls.Controls});
  });
  *code = f.system->Run();
  EXPECT_EQ(f.system->runtime.config.JoystickPresent(), present ? 1 : 0);
  return samples;
}

// Whether the flag was 1 at every retrace in [from, to), or 0 at every one.
template <typename Flag>
bool Always(const std::vector<Sample>& samples, platform::VirtualTime from,
            platform::VirtualTime to, Flag flag, uint8_t value) {
  // A window that holds no sample gives false, so a run that ended before the window began cannot
  // pass for a flag that kept its value.
  bool any = false;
  for (const Sample& s : samples) {
    if (s.when < from || s.when >= to) continue;
    any = true;
    if (s.controls.*flag != value) return false;
  }
  return any;
}

TEST(JoystickRun, StickPushedLeftDuringAWaitSetsLeftUntilItIsCentredAgain) {
  int code = -1;
  const auto samples =
      RunWithJoystick("1000:joy:x=0;2000:joy:x=0.5;2500:joy:y=1;3000:joy:y=0.5", true, &code);
  EXPECT_EQ(code, 0);
  using F = input::ControlFlags;
  EXPECT_TRUE(Always(samples, 300 * kMs, 1000 * kMs, &F::Left, 0));
  // The window opens 40 ms after the move, a little under three retraces at 70.086 a second, so
  // samples taken while the flag is still following do not count.
  EXPECT_TRUE(Always(samples, 1040 * kMs, 2000 * kMs, &F::Left, 1));
  // This window spans the push down at 2500 and its release at 3000, so it also shows that the
  // vertical axis leaves Left alone.
  EXPECT_TRUE(Always(samples, 2040 * kMs, 4000 * kMs, &F::Left, 0));
  EXPECT_TRUE(Always(samples, 2540 * kMs, 3000 * kMs, &F::Down, 1));
  EXPECT_TRUE(Always(samples, 300 * kMs, 2500 * kMs, &F::Down, 0));
  EXPECT_TRUE(Always(samples, 300 * kMs, 4000 * kMs, &F::Right, 0));
}

TEST(JoystickRun, WithoutAJoystickTheStickIsNeverRead) {
  int code = -1;
  const auto samples = RunWithJoystick("1000:joy:x=0,buttons=1000", false, &code);
  EXPECT_EQ(code, 0) << "button 1 of an absent joystick is no fire control";
  EXPECT_TRUE(Always(samples, 0, 4000 * kMs, &input::ControlFlags::Left, 0));
}

}  // namespace
