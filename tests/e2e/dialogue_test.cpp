// Speaker lines, lip-sync, blinks and the loaders' memory endings.
#include <gtest/gtest.h>

#include "e2e/intro_folder.h"

namespace e2e {
namespace {

constexpr char kOpeningEnd[] = "=High above Earth (2030 AD).";

// Which face image covers a pixel: image k is drawn in colour 100 + k.
int FaceEntryAt(const png::RgbImage& image, int x, int y) {
  const Rgb p = PixelAt(image, x, y);
  for (int k = 0; k < 18; ++k) {
    if (ShownPaletteEntry(100 + k) == p) return k;
  }
  return -1;
}

RunResult RunScript(IntroFolder& folder, const std::string& script) {
  folder.AddStandardBank(script);
  return folder.Run();
}

TEST(Dialogue, SpeakerALineIsRedWrapsAndMovesTheMouthOneShapePerLetter) {
  IntroFolder folder;
  // Nine five-letter words: eight fit on the first row, the ninth wraps.
  const std::string line = "-Hello abcde abcde abcde abcde abcde abcde abcde wraps";
  const RunResult run = RunScript(folder, line + "\n-EOT-\n");
  ASSERT_EQ(run.process.exit_code, 0);
  const auto start = run.capture.LineRetrace(line);
  ASSERT_TRUE(start);

  const png::RgbImage first = run.capture.ImageAtRetrace(*start + 1);
  const Rgb bright{Shown(50), 0, 0}, dark{Shown(30), 0, 0};
  EXPECT_EQ(PixelAt(first, 5, 146), bright);
  EXPECT_EQ(PixelAt(first, 5, 152), dark);
  EXPECT_EQ(PixelAt(first, 257, 146), bright);  // the eighth word
  EXPECT_EQ(PixelAt(first, 293, 146), ShownPaletteEntry(0));
  EXPECT_EQ(PixelAt(first, 5, 158), bright);  // the ninth, one row of 10 + 2 lower

  // H, e, l, l, o: mouth shapes 6, 4, 7, 7, 6 of speaker A, drawn as entries 8, 6, 9, 9, 8.
  const int expected[] = {8, 6, 9, 9, 8};
  for (int k = 0; k < 5; ++k) {
    const png::RgbImage at = run.capture.ImageAtRetrace(*start + 6 * k + 1);
    EXPECT_EQ(FaceEntryAt(at, 194, 84), expected[k]) << "letter " << k;
    const png::RgbImage last = run.capture.ImageAtRetrace(*start + 6 * k + 6);
    EXPECT_EQ(FaceEntryAt(last, 194, 84), expected[k]) << "letter " << k << " lasts 6 retraces";
  }
  const auto end = run.capture.LineRetrace("-EOT-");
  EXPECT_FALSE(end) << "the end marker is never executed";
  const size_t letters = 45;
  const png::RgbImage after = run.capture.ImageAtRetrace(*start + 6 * letters + 1);
  EXPECT_EQ(FaceEntryAt(after, 194, 84), 3) << "the mouth at rest";
}

TEST(Dialogue, SpeakersHaveTheirColoursAndOnlyTheFacesWait) {
  IntroFolder folder;
  const RunResult run = RunScript(folder, "+Yes\n=Told\n}Heard\n/quiet\n-EOT-\n");
  ASSERT_EQ(run.process.exit_code, 0);
  const auto& capture = run.capture;
  const auto b = capture.LineRetrace("+Yes"), narration = capture.LineRetrace("=Told"),
             c = capture.LineRetrace("}Heard"), silent = capture.LineRetrace("/quiet");
  ASSERT_TRUE(b && narration && c && silent);
  EXPECT_EQ(*narration - *b, 18u) << "three letters of 6 retraces";
  EXPECT_EQ(*c, *narration) << "narration does not wait";
  EXPECT_EQ(*silent, *c) << "speaker C does not wait";

  const png::RgbImage speaking = capture.ImageAtRetrace(*b + 1);
  EXPECT_EQ(PixelAt(speaking, 5, 146), (Rgb{0, 0, Shown(60)}));
  EXPECT_EQ(FaceEntryAt(speaking, 83, 76), 4 + 12) << "Y is speaker B's shape 4";
  const png::RgbImage rest = capture.ImageAtRetrace(*b + 19);
  EXPECT_EQ(FaceEntryAt(rest, 83, 76), 13);

  // The lines after the speaker B line all ran at once; the fade follows.
  const png::RgbImage end = capture.ImageAtRetrace(*silent + 1);
  EXPECT_EQ(PixelAt(end, 5, 146), (Rgb{0, 0, Shown(60)})) << "the silent speaker B line";
}

TEST(Dialogue, EachSpeakerCommandShowsItsTwoColours) {
  struct Case {
    const char* line;
    Rgb bright, dark;  // DAC entries 254 and 253
  };
  // 6-bit 60, 50, 40 and 30 are shown as 243, 203, 162 and 121.
  const Case cases[] = {
      {"-Hi", {203, 0, 0}, {121, 0, 0}}, {"*Hi", {203, 0, 0}, {121, 0, 0}},
      {"+Hi", {0, 0, 243}, {0, 0, 162}}, {"/Hi", {0, 0, 243}, {0, 0, 162}},
      {"}Hi", {0, 203, 0}, {0, 121, 0}}, {"=Hi", {203, 203, 203}, {121, 121, 121}},
  };
  std::string script;
  for (const Case& c : cases) script += std::string(c.line) + "\nP1\n";
  IntroFolder folder;
  const RunResult run = RunScript(folder, script + "-EOT-\n");
  ASSERT_EQ(run.process.exit_code, 0);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].line);
    const auto pause = run.capture.LineRetrace("P1", i);
    ASSERT_TRUE(pause);
    const png::RgbImage shown = run.capture.ImageAtRetrace(*pause + 1);
    EXPECT_EQ(PixelAt(shown, 5, 146), cases[i].bright);
    EXPECT_EQ(PixelAt(shown, 5, 152), cases[i].dark);
  }
}
TEST(Dialogue, FifthLetterOfTheRunStartsTheFirstBlinkWithFramesTenRetracesApart) {
  IntroFolder folder;
  const std::string line = "-Abcdefghijklmnop";
  const RunResult run = RunScript(folder, line + "\n-EOT-\n");
  ASSERT_EQ(run.process.exit_code, 0);
  const auto start = run.capture.LineRetrace(line);
  ASSERT_TRUE(start);
  // Follow the eyes at (192, 55): the blink draws entries 2, 1, 0 (values 3, 2, 1).
  std::vector<std::pair<uint64_t, int>> changes;
  int last = -1;
  for (const Frame& f : run.capture.frames) {
    if (f.retrace <= *start) continue;
    const int entry = FaceEntryAt(run.capture.Image(f.file), 192, 55);
    if (entry != last && entry >= 0) changes.push_back({f.retrace, entry});
    last = entry;
  }
  ASSERT_EQ(changes.size(), 3u);
  EXPECT_EQ(changes[0].second, 2);
  EXPECT_EQ(changes[1].second, 1);
  EXPECT_EQ(changes[2].second, 0);
  EXPECT_EQ(changes[1].first - changes[0].first, 10u);
  EXPECT_EQ(changes[2].first - changes[1].first, 10u);
  // The blink started with the fifth letter (after 24 retraces of the first four).
  EXPECT_EQ(changes[0].first, *start + 29);
}

TEST(Dialogue, TooLittleMemoryEndsWithTheLineOfWhatDidNotFit) {
  struct Case {
    uint32_t mouth_width, mouth_height, cell_width, cell_height, ink_width, ink_height;
    std::string heap_kb;
    int exit_code;
    std::string message;
  };
  // Script slots (70 x 128 bytes) and the off-screen frame take 72960 bytes;
  // every member's expansion needs 35256 more for a moment. The loaders
  // check their own allocations; the slots' are checked by no one.
  const std::vector<Case> cases = {
      {50, 60, 8, 10, 5, 7, "106", 255, "error allocating memory:faces.ico"},
      {10, 4, 16, 32, 12, 30, "107", 255, "error allocating memory for frames"},
      {10, 4, 8, 10, 5, 7, "8", 203, "Heap overflow: no free block of 123 bytes."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    IntroFolder folder;
    folder.AddPicture("STARBASE.PCX");
    folder.AddFaces(c.mouth_width, c.mouth_height);
    folder.AddFont(c.cell_width, c.cell_height, c.ink_width, c.ink_height);
    folder.AddScript("-EOT-\n");
    folder.Pack();
    const RunResult run =
        folder.Run({"-RUN"}, {{"INTRO_HEAP_KB", c.heap_kb}, {"INTRO_SB", "none"}});
    EXPECT_EQ(run.process.exit_code, c.exit_code);
    EXPECT_EQ(run.capture.SummaryNumber("exit_code"), c.exit_code);
    // The terminal shows the line once, as the text screen's only row.
    EXPECT_EQ(run.process.out, "");
    EXPECT_EQ(run.process.err, c.message + "\n");
    EXPECT_EQ(run.capture.SummaryNumber("video_mode"), 3);
    std::vector<std::string> rows(25, std::string(80, ' '));
    rows[0].replace(0, c.message.size(), c.message);
    EXPECT_EQ(TextRows(run.capture), rows);
  }
}

TEST(Dialogue, PlainRunsOfTheOpeningStillReachTheEnd) {
  IntroFolder folder;
  const RunResult run = RunScript(folder, "'a comment\nX unknown\n-EOT-\n");
  ASSERT_EQ(run.process.exit_code, 0);
  EXPECT_EQ(run.capture.LineRetrace("'a comment"),
            run.capture.LineRetrace(kOpeningEnd).value() + 200);
}

}  // namespace
}  // namespace e2e
