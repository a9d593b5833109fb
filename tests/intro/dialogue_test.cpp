#include "intro/dialogue.h"

#include <gtest/gtest.h>

#include <vector>

#include "intro/random.h"
#include "intro_fixture.h"

namespace {

using intro_test::IntroFixture;
using platform::DacColour;
using test_support::Append;
using test_support::SolidImage;

constexpr uint8_t kBackground = 0x77;
constexpr uint8_t kText = 254;

// Face image k is drawn in colour k + 1 (test_support::NumberedFaces).
constexpr uint8_t Entry(int k) { return static_cast<uint8_t>(k + 1); }

struct FacePoint {
  int x, y;
};
constexpr FacePoint kMouthA{194, 84}, kMouthB{83, 76}, kEyesA{192, 55}, kEyesB{81, 51};

// The colour at a point of page 0 at every retrace start while `body` runs.
template <typename Body>
std::vector<uint8_t> WatchPoint(IntroFixture& f, FacePoint point, Body&& body) {
  std::vector<uint8_t> seen;
  f.vga().SetRetraceObserver(
      [&](uint64_t, platform::VirtualTime) { seen.push_back(f.Pixel(0, point.x, point.y)); });
  body();
  f.vga().SetRetraceObserver(nullptr);
  return seen;
}

std::vector<uint8_t> Repeat(uint8_t value, size_t count) {
  return std::vector<uint8_t>(count, value);
}
std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

std::vector<int> LitColumns(IntroFixture& f, int y) {
  std::vector<int> columns;
  for (int x = 0; x < 320; ++x)
    if (f.Pixel(0, x, y) == kText) columns.push_back(x);
  return columns;
}

TEST(Speakers, ColoursCodesAndFaces) {
  struct Case {
    std::string line;
    DacColour dark, bright;
    uint8_t code;
    int mouth_colour_a, mouth_colour_b;  // what the mouths show afterwards
  };
  const std::vector<Case> cases = {
      {"-12.", {30, 0, 0}, {50, 0, 0}, 2, Entry(3), kBackground},
      {"*Hello", {30, 0, 0}, {50, 0, 0}, 2, kBackground, kBackground},
      {"+12.", {0, 0, 40}, {0, 0, 60}, 3, kBackground, Entry(13)},
      {"/Hello", {0, 0, 40}, {0, 0, 60}, 3, kBackground, kBackground},
      {"}Hello", {0, 30, 0}, {0, 50, 0}, 1, kBackground, kBackground},
      {"=Hello", {30, 30, 30}, {50, 50, 50}, 0, kBackground, kBackground},
      {"=", {30, 30, 30}, {50, 50, 50}, 0, kBackground, kBackground},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    IntroFixture f;
    f.FillPage(0, kBackground);
    f.FillPage(1, kBackground);
    const uint64_t before = f.retraces();
    const auto palettes = f.system->graphics.palettes.LoadedPalette;
    EXPECT_EQ(f.Execute(c.line), -1);
    EXPECT_EQ(f.retraces(), before);  // no letters were lip-synced: no waiting
    EXPECT_EQ(f.vga().dac()[253], c.dark);
    EXPECT_EQ(f.vga().dac()[254], c.bright);
    EXPECT_EQ(f.system->dialogue.CurrentSpeaker(), c.code);
    // Without letters no page is selected after the text, so the mouth at
    // rest goes to the page that DrawText left selected for writes: page 1.
    EXPECT_EQ(f.vga().write_page(), c.line.size() > 1 ? 1u : 0u);
    EXPECT_EQ(f.Pixel(1, kMouthA.x, kMouthA.y), c.mouth_colour_a);
    EXPECT_EQ(f.Pixel(1, kMouthB.x, kMouthB.y), c.mouth_colour_b);
    EXPECT_EQ(f.Pixel(0, kMouthA.x, kMouthA.y), kBackground);
    EXPECT_EQ(f.Pixel(0, kEyesA.x, kEyesA.y), kBackground);
    EXPECT_EQ(f.system->graphics.palettes.LoadedPalette, palettes);
  }
}

TEST(Speakers, ClearThePanelOnPageZeroOnly) {
  IntroFixture f;
  f.FillPage(0, kBackground);
  f.system->graphics.display.SetWritePage(1);
  f.system->graphics.display.SetVisiblePage(1);
  EXPECT_EQ(f.Execute("="), -1);
  const auto page = f.Page(0);
  EXPECT_EQ(std::count(page.begin() + 46400, page.begin() + 46400 + 17280, 0), 17280);
  EXPECT_EQ(page[46399], kBackground);
  EXPECT_EQ(page[46400 + 17280], kBackground);
  EXPECT_EQ(f.vga().crtc_start(), 0);
}

TEST(LayoutText, WordsAreSpacedBySixAndWrapPastColumn319) {
  // Glyph widths of the test font: 'a' 3, 'b' 4, 'c' 5, 'd' 2.
  const std::string fit_word = "ccccccccca";  // 9 x 6 + 4 = 58 wide: the fifth ends on 319
  struct Case {
    std::string line;
    std::vector<int> row146;
    int second_line_start;  // the first lit column of row 155, -1 for none
  };
  std::vector<int> ab_cd = {5, 6, 7, 9, 10, 11, 12, 20, 21, 22, 23, 24, 26, 27};
  std::vector<int> ab__cd = {5, 6, 7, 9, 10, 11, 12, 26, 27, 28, 29, 30, 32, 33};
  const std::vector<Case> cases = {
      {"=ab cd", ab_cd, -1},
      {"=ab  cd", ab__cd, -1},
      {"=ab cd ", ab_cd, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    IntroFixture f;
    f.FillPage(0, 0);
    EXPECT_EQ(f.Execute(c.line), -1);
    EXPECT_EQ(LitColumns(f, 146), c.row146);
    EXPECT_EQ(LitColumns(f, 152), c.row146);
    EXPECT_TRUE(LitColumns(f, 153).empty());
    EXPECT_TRUE(LitColumns(f, 145).empty());
  }
  for (const auto& [words, wraps] : std::vector<std::pair<std::vector<std::string>, bool>>{
           {{fit_word, fit_word, fit_word, fit_word, fit_word}, false},
           {{fit_word, fit_word, fit_word, fit_word, fit_word + "d"}, true}}) {
    std::string line = "=";
    for (const auto& w : words) line += w + " ";
    SCOPED_TRACE(line);
    IntroFixture f;
    f.FillPage(0, 0);
    EXPECT_EQ(f.Execute(line), -1);
    const auto first = LitColumns(f, 146);
    const auto second = LitColumns(f, 155);
    if (wraps) {
      EXPECT_EQ(first.back(), 253);  // the fourth word's last glyph, at 197 + 56
      ASSERT_FALSE(second.empty());
      EXPECT_EQ(second.front(), 5);
    } else {
      EXPECT_EQ(first.back(), 317);
      EXPECT_TRUE(second.empty());
    }
  }
}

TEST(LayoutText, LineHeightCountsTheTallestGlyphSinceTheLastWrap) {
  // 'T' is 150 wide, 12 high and drawn in 253; everything else as the test font.
  std::vector<uint8_t> font;
  for (size_t c = 0; c < 128; ++c) {
    if (c == 'T')
      Append(font, SolidImage(150, 12, 253));
    else
      Append(font, SolidImage(test_support::TestGlyphWidth(c), 7, c == ' ' ? 0 : 254));
  }
  auto members = test_support::IntroMembers("-EOT-\n");
  members[1].data = font;
  IntroFixture f({}, members);
  f.FillPage(0, 0);
  // "dddd" ends at 17; "TT" (302 wide) wraps with height 12 to y 160; the
  // next "d" fits at 313; the last "d" wraps with height 7 to y 169.
  EXPECT_EQ(f.Execute("=dddd TT d d"), -1);
  EXPECT_EQ(f.Pixel(0, 5, 146), 254);
  EXPECT_EQ(f.Pixel(0, 5, 159), 0);
  EXPECT_EQ(f.Pixel(0, 5, 160), 253);
  EXPECT_EQ(f.Pixel(0, 313, 160), 254);
  EXPECT_EQ(f.Pixel(0, 5, 168), 253);
  EXPECT_EQ(f.Pixel(0, 5, 169), 254);
  EXPECT_EQ(f.Pixel(0, 7, 169), 253);
}

TEST(LayoutText, TextPastThePanelIsCutAtTheScreensEnd) {
  IntroFixture f;
  f.FillPage(0, 0);
  std::string line = "=";
  for (int i = 0; i < 40; ++i) line += "cccccccccccccccccccc ";
  EXPECT_EQ(f.Execute(line), -1);
  EXPECT_FALSE(LitColumns(f, 197).empty());  // the sixth line, from row 191
  EXPECT_EQ(std::count(f.Page(0).begin() + 64000, f.Page(0).end(), 0), 65536 - 64000);
}

TEST(LipSync, SixRetracesPerLetterWithTheMouthOfTheLetterThenTheRest) {
  struct Case {
    std::string line;
    FacePoint mouth;
    std::vector<uint8_t> seen;
    uint8_t rest;
  };
  // Speaker A: A shape 5, b shape 1, Z shape 6 (entries + 2); speaker B:
  // A shape 3, b shape 1, Z shape 2 (entries + 12).
  const std::vector<Case> cases = {
      {"-AbZ.", kMouthA, Join({Repeat(Entry(7), 6), Repeat(Entry(3), 6), Repeat(Entry(8), 6)}),
       Entry(3)},
      {"-A1 b", kMouthA, Join({Repeat(Entry(7), 6), Repeat(Entry(3), 6)}), Entry(3)},
      {"+AbZ.", kMouthB, Join({Repeat(Entry(15), 6), Repeat(Entry(13), 6), Repeat(Entry(14), 6)}),
       Entry(13)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    IntroFixture f;
    f.FillPage(0, kBackground);
    const auto seen = WatchPoint(f, c.mouth, [&] { EXPECT_EQ(f.Execute(c.line), -1); });
    EXPECT_EQ(seen, c.seen);
    EXPECT_EQ(f.Pixel(0, c.mouth.x, c.mouth.y), c.rest);
  }
}

TEST(LipSync, EveryLetterOfTheTableReachesItsMouthEntry) {
  const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  const uint8_t shapes_a[] = {5, 1, 7, 6, 4, 7, 6, 6, 5, 6, 4, 7, 2,
                              7, 6, 2, 4, 5, 6, 7, 6, 7, 1, 4, 7, 6};
  const uint8_t shapes_b[] = {3, 1, 5, 2, 3, 1, 5, 2, 5, 3, 3, 5, 1,
                              2, 1, 1, 5, 4, 2, 2, 5, 2, 3, 5, 4, 2};
  for (bool a : {true, false}) {
    IntroFixture f;
    f.FillPage(0, kBackground);
    const auto seen =
        WatchPoint(f, a ? kMouthA : kMouthB, [&] { f.Execute((a ? "*" : "/") + letters); });
    ASSERT_TRUE(seen.empty());  // the silent commands do not lip-sync
    const auto synced = WatchPoint(f, a ? kMouthA : kMouthB, [&] { f.Execute("L" + letters); });
    ASSERT_EQ(synced.size(), 26u * 6);
    for (size_t i = 0; i < 26; ++i) {
      const int entry = a ? shapes_a[i] + 2 : shapes_b[i] + 12;
      EXPECT_EQ(synced[i * 6], Entry(entry)) << (a ? "A " : "B ") << letters[i];
    }
  }
}

TEST(LipSync, AfterNarrationWaitsPerLetterAndDrawsNothing) {
  for (const std::string first : {"=Hello", "}Hello"}) {
    SCOPED_TRACE(first);
    IntroFixture f;
    f.FillPage(0, kBackground);
    EXPECT_EQ(f.Execute(first), -1);
    const std::vector<uint8_t> page(f.Page(0).begin(), f.Page(0).end());
    const uint64_t before = f.retraces();
    EXPECT_EQ(f.Execute("Labc"), -1);
    EXPECT_EQ(f.retraces() - before, 18u);
    EXPECT_TRUE(std::equal(page.begin(), page.end(), f.Page(0).begin()));
  }
}

TEST(Random, FromSeed1000) {
  intro::Random random;
  random.Seed(1000);
  std::vector<uint16_t> values;
  for (int i = 0; i < 6; ++i) values.push_back(random.Below(30));
  EXPECT_EQ(values, (std::vector<uint16_t>{11, 20, 11, 16, 0, 21}));
}

TEST(Blink, TheFifthLetterOfTheRunStartsItAndFramesChangeEveryTenRetraces) {
  IntroFixture f;
  f.FillPage(0, kBackground);
  const auto seen = WatchPoint(f, kEyesA, [&] { EXPECT_EQ(f.Execute("-abcdefghijkl"), -1); });
  // Steps 1 to 12 leave the counter at 2; the fifth letter starts the blink,
  // the counter reaches 5 at step 15 (retraces 29 and 30) and every fifth
  // step after it: eye entries 2, 1, 0.
  EXPECT_EQ(seen, Join({Repeat(kBackground, 28), Repeat(Entry(2), 10), Repeat(Entry(1), 10),
                        Repeat(Entry(0), 24)}));
  EXPECT_EQ(f.system->dialogue.blink().speaker, intro::kSpeakerA);
}

TEST(Blink, ARandomStartNeedsMoreThanFivePositionsBeforeTheLineEnd) {
  struct Case {
    std::vector<std::string> lines;
    uint8_t eyes;
  };
  const std::vector<Case> cases = {
      {{"-abcde"}, kBackground},            // the fifth letter is at 6, the line 6 long
      {{"-ab", "-abcde"}, kBackground},     // the fifth letter at 4 of a 6-long line
      {{"-ab", "-abc"}, Entry(2)},          // a 4-long line: 4 - 5 wraps, any letter may start
      {{"-ab", "-abcdefghij"}, Entry(0)},   // at 4 of an 11-long line: all three frames
      {{"+ab", "+abcdefghij"}, Entry(10)},  // speaker B's eyes at its own place
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.back());
    IntroFixture f;
    f.FillPage(0, kBackground);
    for (const auto& line : c.lines) EXPECT_EQ(f.Execute(line), -1);
    const FacePoint eyes = c.lines[0][0] == '+' ? kEyesB : kEyesA;
    EXPECT_EQ(f.Pixel(0, eyes.x, eyes.y), c.eyes);
  }
}

TEST(Blink, ASlashOrStarInALineStartsTheOtherFacesBlink) {
  IntroFixture f;
  f.FillPage(0, kBackground);
  // Speaker A talks; the slash starts speaker B's blink, whose first frame
  // comes at the fifth step: the second letter's second slice.
  EXPECT_EQ(f.Execute("-a/bc"), -1);
  EXPECT_EQ(f.Pixel(0, kEyesB.x, kEyesB.y), Entry(12));
  EXPECT_EQ(f.Pixel(0, kEyesA.x, kEyesA.y), kBackground);
  EXPECT_EQ(f.system->dialogue.blink().speaker, intro::kSpeakerB);
}

TEST(Blink, ASpeakerCommandStopsARunningBlink) {
  for (bool stop : {false, true}) {
    SCOPED_TRACE(stop ? "with a speaker line between" : "without");
    IntroFixture f;
    f.FillPage(0, kBackground);
    // Eight letters: the blink starts at the fifth and shows two frames.
    EXPECT_EQ(f.Execute("-abcdefgh...."), -1);
    EXPECT_EQ(f.Pixel(0, kEyesA.x, kEyesA.y), Entry(1));
    if (stop) {
      EXPECT_EQ(f.Execute("*123"), -1);
    }
    EXPECT_EQ(f.Execute("Labc"), -1);
    EXPECT_EQ(f.Pixel(0, kEyesA.x, kEyesA.y), stop ? Entry(1) : Entry(0));
  }
}

TEST(TimedWait, SpaceHeldReturnsAtOnce) {
  IntroFixture f;
  f.Hold(0x39);  // Space
  const uint64_t before = f.retraces();
  EXPECT_EQ(f.Execute("P200"), -1);
  EXPECT_EQ(f.Execute("-Hello there"), -1);
  EXPECT_EQ(f.retraces(), before);
}

TEST(TimedWait, EscapeEnterAndFireEndTheRunWith10AfterTheFade) {
  auto hold_escape = [](IntroFixture& f) { f.Hold(0x01); };  // Escape
  auto hold_enter = [](IntroFixture& f) { f.Hold(0x1C); };   // Enter
  auto fire1 = [](IntroFixture& f) { f.system->input.controls.Controls.Fire1 = 1; };
  auto fire2 = [](IntroFixture& f) { f.system->input.controls.Controls.Fire2 = 1; };
  auto escape_and_space = [](IntroFixture& f) {
    f.Hold(0x01);  // Escape
    f.Hold(0x39);  // Space
  };
  using Press = void (*)(IntroFixture&);
  for (Press press : std::vector<Press>{hold_escape, hold_enter, fire1, fire2, escape_and_space}) {
    IntroFixture f;
    EXPECT_EQ(f.Execute("S[starbase.pcx]"), -1);
    press(f);
    EXPECT_EQ(f.Execute("P2"), 10);
    EXPECT_EQ(f.vga().dac()[37], (DacColour{0, 0, 0}));
    EXPECT_EQ(f.system->graphics.palettes.FadePalette, gfx::Palette{});
    EXPECT_EQ(f.machine->video_bios().GetMode(), platform::VideoBios::kGraphicsMode);
  }
}

TEST(TimedWait, BelowTenMillisecondsReturnsAtOnceEvenWithEscapeHeld) {
  IntroFixture f;
  f.Hold(0x01);  // Escape
  const uint64_t before = f.retraces();
  EXPECT_EQ(f.ExitCodeOf([&] { f.system->dialogue.TimedWait(9); }), -1);
  EXPECT_EQ(f.Execute("P0"), -1);
  EXPECT_EQ(f.Execute("P256"), -1);
  EXPECT_EQ(f.retraces(), before);
  EXPECT_EQ(f.ExitCodeOf([&] { f.system->dialogue.TimedWait(10); }), 10);
}

TEST(TimedWait, AKeyPressedDuringAWaitEndsItWithinOneRetrace) {
  IntroFixture f;
  const uint64_t before = f.retraces();
  f.vga().SetRetraceObserver([&](uint64_t count, platform::VirtualTime) {
    if (count - before == 5) f.Hold(0x01);  // Escape
  });
  EXPECT_EQ(f.Execute("P10"), 10);
  // Five retraces of waiting, then one for the fade of an all-zero palette.
  EXPECT_EQ(f.retraces() - before, 6u);
}

}  // namespace
