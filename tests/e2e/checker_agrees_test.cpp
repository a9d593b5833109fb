// `introkit script check` and the player agree: each script of the table is
// checked by the real introkit and played by the real intro; the checker
// reports an error exactly where the player aborts (at the same script line,
// with the player's own message), and none where the player plays on.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "intro_folder.h"

namespace e2e {
namespace {

struct Case {
  const char* what;
  std::string script;
  // Members beyond the standard ones, and a change to the folder before
  // packing (a member left out, a configuration written).
  std::function<void(IntroFolder&)> prepare;
  bool leave_out_faces = false;
  // The script line at which the player aborts (0: while loading or in the
  // built-in opening), or none when it plays to the end.
  std::optional<size_t> abort_line;
};

std::vector<uint8_t> AnimationHead(uint8_t deltas, uint16_t first_delta_size,
                                   uint32_t key_frame_size) {
  std::vector<uint8_t> member{deltas};
  for (uint8_t i = 0; i < deltas; ++i) {
    const uint16_t size = i == 0 ? first_delta_size : 0;
    for (int b = 0; b < 4; ++b) member.push_back(0);
    member.push_back(static_cast<uint8_t>(size));
    member.push_back(static_cast<uint8_t>(size >> 8));
  }
  for (int b = 0; b < 4; ++b) member.push_back(static_cast<uint8_t>(key_frame_size >> (8 * b)));
  return member;
}

std::string Lines(size_t count, const std::string& line) {
  std::string text;
  for (size_t i = 0; i < count; ++i) text += line + "\n";
  return text;
}

// The script line the player was running when it ended: the lines it logs
// after the five built-in opening lines are the script's, in order.
size_t LastLine(const Capture& capture) {
  constexpr size_t kOpeningLines = 5;
  return capture.script.size() > kOpeningLines ? capture.script.size() - kOpeningLines : 0;
}

struct Finding {
  size_t line = 0;
  std::string text;
};

// The checker's errors, each "FILE:LINE: error: text" or "FILE: error: text".
std::vector<Finding> Errors(const std::string& out) {
  std::vector<Finding> errors;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    const size_t at = line.find(": error: ");
    if (at == std::string::npos) continue;
    Finding finding;
    finding.text = line.substr(at + 9);
    const std::string place = line.substr(0, at);
    const size_t colon = place.rfind(':');
    if (colon != std::string::npos) finding.line = std::stoul(place.substr(colon + 1));
    errors.push_back(finding);
  }
  return errors;
}

const Case kCases[] = {
    {"a clean script", "P1\n=Hello\n-EOT-\n", nullptr, false, std::nullopt},
    {"the face set left out of the bank", "-EOT-\n", nullptr, true, 0},
    {"an unpadded short name keeps its bracket", "P1\nS[pic.pcx]\n-EOT-\n", nullptr, false, 2},
    {"a stray bracket after padding", "C 010 010 pic.pcx  ]\n-EOT-\n", nullptr, false, 1},
    {"a name padded to its twelve characters", "S[pic.pcx     ]\nP1\n-EOT-\n", nullptr, false,
     std::nullopt},
    {"lower-case command and name", "s[pic.pcx     ]\nc 010 010 pic.pcx\n-EOT-\n", nullptr, false,
     std::nullopt},
    {"a picture the bank lacks", "P1\nP1\nS[gone.pcx    ]\n-EOT-\n", nullptr, false, 3},
    {"fields that read as 0", "P2 \nC 0x5 010 pic.pcx\nI 40\n-EOT-\n", nullptr, false,
     std::nullopt},
    {"an animation of 101 deltas", "P1\nA[big.ani     ]\n-EOT-\n",
     [](IntroFolder& f) { f.AddMember("BIG.ANI", AnimationHead(101, 0, 896)); }, false, 2},
    {"a delta larger than the buffer", "A[wide.ani    ]\n-EOT-\n",
     [](IntroFolder& f) { f.AddMember("WIDE.ANI", AnimationHead(1, 64002, 896)); }, false, 1},
    {"an animation head cut short (its key frame reads as 0 bytes)", "A[cut.ani     ]\n-EOT-\n",
     [](IntroFolder& f) {
       f.AddMember("CUT.ANI", {2, 0, 0, 0, 0, 9, 0});
     },
     false, 1},
    {"a missing picture past line 70 never runs", Lines(70, "'") + "S[gone.pcx    ]\n-EOT-\n",
     nullptr, false, std::nullopt},
    {"a missing picture on line 70 runs", Lines(69, "'") + "S[gone.pcx    ]\n-EOT-\n", nullptr,
     false, 70},
    {"a line past 122 characters is cut, the command before the cut runs",
     "S[gone.pcx    ]" + std::string(120, ' ') + "\n-EOT-\n", nullptr, false, 1},
    {"the music member missing with a Sound Blaster configured", "-EOT-\n",
     [](IntroFolder& f) {
       f.Config({"--SoundDevice", "2", "--SbPort", "0x220", "--SbIrq", "5"});
     },
     false, 0},
    {"the music member missing without a card", "-EOT-\n",
     [](IntroFolder& f) {
       f.Config({"--SoundDevice", "0"});
     },
     false, std::nullopt},
};

TEST(CheckerAgreesWithThePlayer, AnErrorExactlyWhereThePlayerAborts) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    IntroFolder folder;
    folder.AddPicture("STARBASE.PCX");
    folder.AddPicture("PIC.PCX", 40, 30);
    if (!c.leave_out_faces) folder.AddFaces();
    folder.AddFont();
    if (c.prepare) c.prepare(folder);
    folder.AddScript(c.script);
    folder.Pack();

    const auto check =
        test_support::RunProcess({INTROKIT_BINARY, "script", "check", "intro.-0"}, folder.path());
    const RunResult run = folder.Run();
    const std::vector<Finding> errors = Errors(check.out);

    if (!c.abort_line) {
      EXPECT_EQ(run.process.exit_code, 0) << run.process.err;
      EXPECT_EQ(check.exit_code, 0) << check.out;
      EXPECT_TRUE(errors.empty()) << check.out;
      continue;
    }
    EXPECT_EQ(run.process.exit_code, 255);
    EXPECT_EQ(LastLine(run.capture), *c.abort_line);
    EXPECT_EQ(check.exit_code, 1) << check.out;
    ASSERT_FALSE(errors.empty()) << check.out;
    EXPECT_EQ(errors[0].line, *c.abort_line) << check.out;
    // The checker quotes the player's own fatal line.
    const auto rows = TextRows(run.capture);
    ASSERT_GT(rows.size(), 2u);
    const std::string aborted = "Aborted: (255) ";
    const size_t at = rows[2].find(aborted);
    ASSERT_NE(at, std::string::npos) << rows[2];
    std::string message = rows[2].substr(at + aborted.size());
    while (!message.empty() && message.back() == ' ') message.pop_back();
    EXPECT_NE(errors[0].text.find("the player stops with \"" + message + "\""), std::string::npos)
        << errors[0].text << "\nthe player: " << message;
  }
}

}  // namespace
}  // namespace e2e
