#include "intro/driver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/machine_fixture.h"
#include "support/media_builder.h"

namespace {

using test_support::IntroMembers;
using test_support::SystemFixture;
using test_support::TestMember;

const std::vector<std::string> kOpening = {"S[starbase.pcx]", "=Space Station Liberty", "P2",
                                           "=High above Earth (2030 AD).", "P2"};

// A whole run of the program over a bank of the given members.
struct IntroRun {
  explicit IntroRun(const std::vector<TestMember>& members, uint32_t heap_kb = 512,
                    std::vector<std::string> parameters = {"-RUN"})
      : f(std::move(parameters), heap_kb) {
    if (!members.empty()) f.folder.Write("intro.-0", test_support::BuildBank(members));
    f.system->interpreter.SetLineObserver(
        [this](std::string_view line) { lines.emplace_back(line); });
    code = f.system->Run();
  }
  explicit IntroRun(const std::string& script) : IntroRun(IntroMembers(script)) {}

  // The lines executed after the opening.
  std::vector<std::string> script_lines() const {
    if (lines.size() < kOpening.size()) return {};
    return {lines.begin() + kOpening.size(), lines.end()};
  }

  SystemFixture f;
  std::vector<std::string> lines;
  int code = -1;
};

using Lines = std::vector<std::string>;

TEST(Driver, RunsTheOpeningAndTheScriptToTheEndMarker) {
  IntroRun run("'first\n=Hello\n-EOT-\n'never\n");
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(Lines(run.lines.begin(), run.lines.begin() + 5), kOpening);
  EXPECT_EQ(run.script_lines(), (Lines{"'first", "=Hello"}));
  // The fade leaves the picture in the frame and the DAC black.
  EXPECT_EQ(run.f.machine->vga().Page(0)[0], 1);
  for (const auto& colour : run.f.machine->vga().dac()) ASSERT_EQ(colour, (platform::DacColour{}));
  EXPECT_EQ(run.f.machine->video_bios().GetMode(), platform::VideoBios::kGraphicsMode);
  EXPECT_FALSE(run.f.folder.Exists("INTRO.$$$"));
}

TEST(Driver, ScriptLinesAsStoredAndExecuted) {
  const std::string long_line = "=" + std::string(129, 'x');
  struct Case {
    const char* what;
    std::string script;
    Lines executed;
  };
  const std::vector<Case> cases = {
      {"only the end marker", "-EOT-\n", {}},
      {"a long line is cut to 122, then loses its last character",
       long_line + "\n-EOT-\n",
       {"=" + std::string(120, 'x')}},
      {"an unterminated end marker loses its last minus and is spoken",
       "'a\n-EOT-",
       {"'a", "-EOT"}},
      {"the end marker in lower case is spoken", "-eot-\n'b\n-EOT-\n", {"-eot-", "'b"}},
      {"an end marker with trailing text is not the end marker",
       "-EOT- \n'c\n-EOT-\n",
       {"-EOT- ", "'c"}},
      {"a blank line executes as an empty line", "'a\n\n'b\n-EOT-\n", {"'a", "", "'b"}},
      {"an empty script member", "", {""}},
      {"a line end of CR LF needs one extra character", "'ab\r\n-EOT-x\r\n", {"'a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IntroRun run(c.script);
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.script_lines(), c.executed);
  }
}

TEST(Driver, AScriptOfMoreThan70LinesStopsAfterThe70th) {
  std::string script;
  Lines expected;
  for (int i = 1; i <= 75; ++i) {
    script += "'" + std::to_string(i) + "\n";
    if (i <= 70) expected.push_back("'" + std::to_string(i));
  }
  IntroRun run(script);
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.script_lines(), expected);
}

TEST(Driver, MissingBankOrMemberIsFatal) {
  struct Case {
    std::string missing;
    std::string message;
  };
  for (const Case& c : {Case{"FACES.ICO", "Aborted: (255) File not found in bank: FACES.ICO"},
                        Case{"TOVAK1.JFT", "Aborted: (255) File not found in bank: TOVAK1.JFT"},
                        Case{"INTRO.DLG", "Aborted: (255) File not found in bank: INTRO.DLG"},
                        Case{"STARBASE.PCX", "Aborted: (255) File not found in bank: STARBASE.PCX"},
                        Case{"*", "Aborted: (255) intro.-0 bank does not exist."}}) {
    SCOPED_TRACE(c.missing);
    std::vector<TestMember> members;
    if (c.missing != "*") {
      for (const auto& m : IntroMembers("-EOT-\n"))
        if (m.name != c.missing) members.push_back(m);
    }
    IntroRun run(members);
    EXPECT_EQ(run.code, 255);
    EXPECT_EQ(run.f.machine->video_bios().GetMode(), platform::VideoBios::kTextMode);
    EXPECT_NE(test_support::TextScreen(run.f).find(c.message), std::string::npos)
        << test_support::TextScreen(run.f);
  }
}

TEST(Driver, WithoutTheRunSwitchNothingIsShown) {
  IntroRun run(IntroMembers("-EOT-\n"), 512, {"-GO"});
  EXPECT_EQ(run.code, 255);
  EXPECT_TRUE(run.lines.empty());
  EXPECT_EQ(run.f.machine->video_bios().GetMode(), platform::VideoBios::kTextMode);
  EXPECT_EQ(run.f.console, "");
  EXPECT_EQ(test_support::TextScreen(run.f), std::string(80 * 25, ' '));
  // Only the start-up's joystick detection has passed: 15536 reads of a
  // game port without a stick, across the first retrace.
  EXPECT_EQ(run.f.machine->vga().retrace_count(), 1u);
}

TEST(Driver, HeapTooSmallEndsWithTheLineOfWhatDidNotFit) {
  auto big_face = IntroMembers("-EOT-\n");
  big_face[0].data = test_support::SolidImage(256, 200, 1);
  struct Case {
    const char* what;
    std::vector<TestMember> members;
    uint32_t heap_kb;
    int code;
    uint8_t mode_after;  // the slots come before the display starts, the frame after
    const char* console;
  };
  const Case cases[] = {
      {"the line buffers", IntroMembers("-EOT-\n"), 8, 203, platform::VideoBios::kTextMode,
       "Heap overflow: no free block of 123 bytes.\r\n"},
      {"the off-screen frame", IntroMembers("-EOT-\n"), 64, 203, platform::VideoBios::kGraphicsMode,
       "Heap overflow: no free block of 64000 bytes.\r\n"},
      // 108 KiB hold the line buffers, the frame and the bank's work area
      // while a member is expanded, but not a 51204-byte face as well.
      {"a face", big_face, 108, 255, platform::VideoBios::kTextMode,
       "error allocating memory:faces.ico\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IntroRun run(c.members, c.heap_kb);
    EXPECT_EQ(run.code, c.code);
    EXPECT_TRUE(run.lines.empty());
    EXPECT_EQ(run.f.machine->video_bios().GetMode(), c.mode_after);
    EXPECT_EQ(run.f.console, c.console);
  }
}

TEST(Driver, HoldingSpaceRunsThroughWithoutWaiting) {
  IntroRun slow("=a\n-Hello there\nP5\n-EOT-\n");
  std::vector<TestMember> members = IntroMembers("=a\n-Hello there\nP5\n-EOT-\n");
  SystemFixture f;
  f.folder.Write("intro.-0", test_support::BuildBank(members));
  // Space goes down as the run starts and stays down.
  f.machine->Schedule(1, [&f] {
    const uint8_t make = 0x39;  // Space
    f.machine->keyboard().KeyEvent({&make, 1});
  });
  EXPECT_EQ(f.system->Run(), 0);
  // The start-up's joystick detection runs across the first retrace; then
  // only the picture's palette load (1) and the fade's 64 steps wait for a
  // retrace; without Space the two pauses of the opening (400), ten letters
  // of 6 retraces and the five-second pause (500) wait as well.
  EXPECT_EQ(f.machine->vga().retrace_count(), 1 + 65u);
  EXPECT_EQ(slow.f.machine->vga().retrace_count(), 1 + 1 + 400 + 60 + 500 + 64u);
}

}  // namespace
