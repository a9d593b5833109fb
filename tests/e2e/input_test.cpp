// The viewer's keys, joystick and emergency exit in whole runs of `intro`,
// fed by scripted input, as a person at the screen would see them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>

#include "e2e/intro_folder.h"
#include "support/background_process.h"

namespace e2e {
namespace {

// The opening's first pause runs from about 0.1 s to 3 s.
constexpr char kDuringTheOpening[] = "1500";

// Looks at the folder's own entries only, not inside subfolders such as the capture, and matches
// the extension exactly as written.
bool NoTempFileLeft(const IntroFolder& folder) {
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    if (entry.path().extension() == ".$$$") return false;
  }
  return true;
}

// An image without pixels counts as not black, so a picture that came out empty cannot pass for a
// finished fade.
bool AllBlack(const png::RgbImage& image) {
  for (uint8_t v : image.pixels) {
    if (v != 0) return false;
  }
  return !image.pixels.empty();
}

// Each case acts at 1500 ms, inside the first pause. The end time follows from the fade: 64
// retraces of about 14.3 ms (the opening's 400 take 5.7 s) are some 0.9 s, which puts the end a
// little after 2.4 s.
TEST(Input, EscapeEnterAndTheFireControlsEndAWaitWith10AfterTheFade) {
  struct Case {
    const char* what;
    std::string input;
    std::map<std::string, std::string> environment;
    int64_t end_ms;
  };
  const std::string at = kDuringTheOpening;
  const Case cases[] = {
      // The fire controls end the wait one retrace later than the keys
      // read from the key table's copy.
      {"Escape", at + ":tap:Escape", {}, 2438},
      {"Enter", at + ":tap:enter", {}, 2438},
      {"the grey Enter", at + ":tap:KPEnter", {}, 2438},
      {"Fire1's key", at + ":tap:LeftCtrl", {}, 2453},
      {"Fire2's key", at + ":tap:0x2D", {}, 2453},
      {"joystick button 1", at + ":joy:buttons=1000", {{"INTRO_JOYSTICK", "present"}}, 2453},
      {"joystick button 2", at + ":joy:buttons=0100", {{"INTRO_JOYSTICK", "present"}}, 2453},
  };
  IntroFolder folder;
  folder.AddStandardBank("=Never shown\n-EOT-\n");
  // The last two codes are the keys that the Fire1 and Fire2 cases press, so those two cases
  // depend on this list.
  folder.Config({"--ControlKeys", "0x1E,0x20,0x11,0x1F,0x1D,0x2D"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::map<std::string, std::string> environment = c.environment;
    environment["INTRO_INPUT"] = c.input;
    const RunResult run = folder.Run({"-RUN"}, environment);
    EXPECT_EQ(run.process.exit_code, 10) << run.process.err;
    EXPECT_EQ(run.capture.SummaryNumber("exit_code"), 10);
    EXPECT_EQ(run.capture.SummaryNumber("virtual_ms"), c.end_ms) << "cut short in the first pause";
    // No retrace may be recorded for either line: these controls end the run, whereas a held Space
    // only shortens the waits.
    EXPECT_FALSE(run.capture.LineRetrace("=Space Station Liberty", 1));
    EXPECT_FALSE(run.capture.LineRetrace("=High above Earth (2030 AD)."));
    EXPECT_TRUE(AllBlack(run.capture.Image("final.png"))) << "the fade came first";
    // This exit stays in the graphics mode; the emergency exit is the one that goes back to text
    // mode 3.
    EXPECT_EQ(run.capture.SummaryNumber("video_mode"), 0x13);
  }
}

// The same moment and kind of event end the run with 10 when INTRO_JOYSTICK is present. Here only
// that setting is missing, so a 0 shows that the buttons had no effect.
TEST(Input, JoystickFireWithoutAJoystickChangesNothing) {
  IntroFolder folder;
  folder.AddStandardBank("-EOT-\n");
  const RunResult run =
      folder.Run({"-RUN"}, {{"INTRO_INPUT", std::string(kDuringTheOpening) + ":joy:buttons=1111"}});
  EXPECT_EQ(run.process.exit_code, 0);
}

// Space goes down at 0 ms and is never released. Counting retraces instead of time makes the sums
// exact: 3244 for the slow run, 66 for the held one.
TEST(Input, HoldingSpaceRunsTheWaitsThroughAtOnce) {
  IntroFolder folder;
  folder.AddStandardBank("P9\n-Talking a while\nP9\nP9\n-EOT-\n");
  const RunResult slow = folder.Run();
  const RunResult held = folder.Run({"-RUN"}, {{"INTRO_INPUT", "0:down:Space"}});
  ASSERT_EQ(slow.process.exit_code, 0);
  ASSERT_EQ(held.process.exit_code, 0) << held.process.err;
  // The start-up's retrace, the picture's palette, the opening's two pauses
  // (400), 13 letters of 6, three pauses of 900 and the fade's 64 steps.
  EXPECT_EQ(slow.capture.SummaryNumber("retraces"), 1 + 1 + 400 + 13 * 6 + 3 * 900 + 64);
  // The pauses and the letters' waits drop to nothing, but the fade keeps its 64 steps: it is not
  // a wait that Space can skip.
  EXPECT_EQ(held.capture.SummaryNumber("retraces"), 1 + 1 + 64);
  EXPECT_TRUE(held.capture.LineRetrace("-Talking a while")) << "every line still ran";
}

TEST(Input, AltQEndsInTextModeWithTheEmergencyLine) {
  struct Case {
    const char* what;
    std::string input;
  };
  const Case cases[] = {
      {"during a pause", "3000:down:LeftAlt;3200:tap:Q"},
      {"Q first, then the right Alt", "3000:down:q;3200:down:RightAlt"},
      {"while a speaker talks", "6000:down:LeftAlt;6050:down:Q"},
      {"at the very start", "0:down:LeftAlt;0:down:Q"},
  };
  IntroFolder folder;
  // The opening lasts about 5.7 s, and this line's 27 letters at 6 retraces each take about 2.3 s
  // more. The keys at 6000 and 6050 ms therefore fall while the line is being spoken; a much
  // shorter line would move that case into the pause.
  folder.AddStandardBank("-Talking for quite a long time now\nP5\n-EOT-\n");
  const std::string message = "Emergency exit by users request.";
  // The attribute dump has two hex digits for each screen cell, so the 32 characters of the
  // message give 64 digits.
  std::string bright_white;
  for (size_t i = 0; i < message.size(); ++i) bright_white += "0F";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RunResult run = folder.Run({"-RUN"}, {{"INTRO_INPUT", c.input}});
    EXPECT_EQ(run.process.exit_code, 255);
    EXPECT_EQ(run.capture.SummaryNumber("video_mode"), 3);
    const auto rows = TextRows(run.capture);
    // Must stop the test on failure, since the rows are indexed right below.
    ASSERT_EQ(rows.size(), 25u);
    EXPECT_EQ(rows[0], message + std::string(80 - message.size(), ' '));
    for (size_t row = 1; row < rows.size(); ++row) EXPECT_EQ(rows[row], std::string(80, ' '));
    const auto attributes = TextRows(run.capture, "text-attr.txt");
    // The two extra digits are the cell after the message: 07 there shows that the bright colour
    // ends with the text.
    EXPECT_EQ(attributes[0].substr(0, bright_white.size() + 2), bright_white + "07");
    EXPECT_NE(run.process.err.find(message), std::string::npos);
    EXPECT_TRUE(NoTempFileLeft(folder));
  }
}

TEST(Input, AMouseIsSetUpButChangesNothingOnTheScreen) {
  IntroFolder folder;
  folder.AddStandardBank("-Hi\n-EOT-\n");
  // Each run replaces the capture folder: the first run's frames are read first.
  auto frames_of = [](const RunResult& run) {
    std::vector<std::vector<uint8_t>> images;
    for (const Frame& frame : run.capture.frames)
      images.push_back(run.capture.Image(frame.file).pixels);
    return images;
  };
  const RunResult without = folder.Run();
  ASSERT_EQ(without.process.exit_code, 0);
  const auto frames_without = frames_of(without);
  const RunResult with = folder.Run(
      {"-RUN"}, {{"INTRO_MOUSE", "present"},
                 {"INTRO_INPUT", "1000:mouse:x=639,y=150,buttons=10;1200:mouse:buttons=00"}});
  EXPECT_EQ(with.process.exit_code, 0) << with.process.err;
  EXPECT_EQ(with.capture.SummaryNumber("retraces"), without.capture.SummaryNumber("retraces"));
  // Without this, two runs that captured no frames would compare as equal.
  EXPECT_GT(frames_without.size(), 2u);
  EXPECT_TRUE(frames_of(with) == frames_without);
}

TEST(Input, InputFromAFileWithComments) {
  IntroFolder folder;
  folder.AddStandardBank("-EOT-\n");
  // A comment and a blank line precede the event; exit code 10 shows that the event after them was
  // still played.
  folder.folder().Write("viewer.txt", "# the viewer gives up\n\n1500:tap:Escape\n");
  const RunResult run = folder.Run({"-RUN"}, {{"INTRO_INPUT", "@viewer.txt"}});
  EXPECT_EQ(run.process.exit_code, 10) << run.process.err;
}

TEST(Input, MalformedEventIsRefusedBeforeTheRun) {
  struct Case {
    std::map<std::string, std::string> environment;
    std::string message;
  };
  const Case cases[] = {
      {{{"INTRO_INPUT", "100:tap:Escape;200:press:Escape"}},
       "intro: INTRO_INPUT: event 2 \"200:press:Escape\": unknown action \"press\""},
      {{{"INTRO_INPUT", "100:tap:0x80"}},
       "intro: INTRO_INPUT: event 1 \"100:tap:0x80\": make code \"0x80\" is not from 0x01 to "
       "0x7F"},
      {{{"INTRO_JOYSTICK", "maybe"}}, "intro: INTRO_JOYSTICK must be none or present"},
  };
  IntroFolder folder;
  folder.AddStandardBank("-EOT-\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const RunResult run = folder.Run({"-RUN"}, c.environment);
    EXPECT_EQ(run.process.exit_code, 2);
    // Only the start of the error output is compared, so more text may follow the message.
    EXPECT_EQ(run.process.err.substr(0, c.message.size()), c.message);
    // The summary number reads as -1 when the run left no summary.
    EXPECT_EQ(run.capture.SummaryNumber("exit_code"), -1) << "the run never started";
  }
}

// What a hostile or mistaken INTRO_INPUT=@FILE brings: a FIFO (which once
// blocked the run for ever), two million taps, one line of 16 MiB. Each is
// refused before the run, at once, in one short line.
TEST(Input, AnInputFileIsRefusedBeforeTheRunInOneShortLine) {
  IntroFolder folder;
  folder.AddStandardBank("-EOT-\n");
  // Nothing ever writes to this FIFO, so a plain blocking open for reading would wait without end.
  ASSERT_EQ(::mkfifo((folder.path() / "keys.fifo").c_str(), 0600), 0);
  std::string taps;
  // Two million lines of 8 bytes are 16,000,000 bytes, just under 16 MiB, so the number of events
  // is what gets this file refused.
  for (int i = 0; i < 2000000; ++i) taps += "5:tap:A\n";
  folder.folder().Write("taps.txt", taps);
  // Six characters before the letters and one line feed after them bring the file to exactly 16
  // MiB.
  folder.folder().Write("long.txt", "5:tap:" + std::string((16u << 20) - 7, 'A') + "\n");
  // Quoted text is cut after 100 characters: the line's quote spends 6 on "5:tap:" and so shows 94
  // letters, while the key's quote shows 100.
  const struct {
    const char* file;
    std::string line;
  } cases[] = {
      {"keys.fifo", "intro: INTRO_INPUT: keys.fifo is not a regular file\n"},
      {"taps.txt", "intro: INTRO_INPUT: taps.txt holds more than 100000 events\n"},
      {"long.txt", "intro: long.txt: line 1 \"5:tap:" + std::string(94, 'A') +
                       "\"...: unknown key \"" + std::string(100, 'A') + "\"...\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    test_support::BackgroundProcess run({INTRO_BINARY, "-RUN"}, folder.path(),
                                        {{"INTRO_HOST", "headless"},
                                         {"INTRO_INPUT", std::string("@") + c.file},
                                         {"INTRO_CAPTURE", "capture"}});
    // The limit turns a run that hangs into a failed check instead of a test that never returns.
    const auto result = run.Wait(std::chrono::seconds(20));
    ASSERT_FALSE(result.timed_out);
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_EQ(result.err, c.line);
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "capture")) << "the run never started";
  }
}

}  // namespace
}  // namespace e2e
