// Animations made with introkit and played by the intro: the frames a person
// sees, their timing, and the palette left for what follows.
#include <gtest/gtest.h>

#include "e2e/intro_folder.h"

namespace e2e {
namespace {

constexpr int kDeltas = 4;
constexpr char kAnimationLine[] = "A[walk.ani    ]";

// The animation's palette: the test palette backwards, so that its colours
// differ from those of the pictures.
std::vector<png::Rgb> AnimationPalette() {
  const auto forward = TestPalette();
  return {forward.rbegin(), forward.rend()};
}
Rgb ShownAnimationEntry(int index) {
  const png::Rgb p = AnimationPalette()[index];
  return {Shown(p[0] >> 2), Shown(p[1] >> 2), Shown(p[2] >> 2)};
}

// Frame 0 is a pattern of tiles; frame k moves a block of colour 230 + k
// 30 pixels right for each step, and changes pixel 0 and the last pixel.
std::vector<uint8_t> FramePixels(int k) {
  std::vector<uint8_t> pixels(64000);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x)
      pixels[y * 320 + x] = static_cast<uint8_t>(1 + (x / 20 + y / 20 * 3) % 200);
  }
  if (k == 0) return pixels;
  for (int y = 50; y < 90; ++y) {
    for (int x = 30 * k; x < 30 * k + 40; ++x) pixels[y * 320 + x] = static_cast<uint8_t>(230 + k);
  }
  pixels[0] = static_cast<uint8_t>(240 + k);
  pixels[63999] = static_cast<uint8_t>(240 + k);
  return pixels;
}

// The bank of the standard run, with WALK.ANI made of the frames by
// `introkit anim from-png`, and the script given.
void BuildBank(IntroFolder& folder, const std::string& script) {
  std::vector<std::string> arguments{"anim", "from-png", "WALK.ANI"};
  for (int k = 0; k <= kDeltas; ++k) {
    const std::string name = "frame" + std::to_string(k) + ".png";
    folder.WritePng(name, 320, 200, FramePixels(k), AnimationPalette());
    arguments.push_back(name);
  }
  folder.Kit(arguments);
  folder.AddPicture("STARBASE.PCX");
  folder.AddFaces();
  folder.AddFont();
  folder.AddScript(script);
  folder.Kit({"bank", "pack", "intro.-0", "STARBASE.PCX", "FACES.ICO", "TOVAK1.JFT", "INTRO.DLG",
              "WALK.ANI"});
}

void ExpectFrame(const png::RgbImage& shown, int k) {
  const auto pixels = FramePixels(k);
  ASSERT_EQ(shown.width, 320u);
  for (int i = 0; i < 64000; ++i)
    ASSERT_EQ(PixelAt(shown, i % 320, i / 320), ShownAnimationEntry(pixels[i]))
        << "frame " << k << " pixel " << i;
}

TEST(Animation, EveryFrameIsShownPixelForPixelAfter33And9RetraceStarts) {
  IntroFolder folder;
  BuildBank(folder, std::string("S[starbase.pcx]\n") + kAnimationLine + "\nP1\n-EOT-\n");
  const RunResult run = folder.Run();
  ASSERT_EQ(run.process.exit_code, 0) << run.process.err;
  const auto start = run.capture.LineRetrace(kAnimationLine);
  const auto after = run.capture.LineRetrace("P1");
  ASSERT_TRUE(start && after);
  EXPECT_EQ(*after - *start, 33u + 9u * kDeltas);

  // Each frame appears at the first retrace start after it is drawn.
  std::vector<uint64_t> appeared;
  for (const Frame& f : run.capture.frames) {
    if (f.retrace > *start && f.retrace <= *after) appeared.push_back(f.retrace);
  }
  ASSERT_EQ(appeared.size(), size_t{kDeltas} + 1);
  EXPECT_EQ(appeared[0], *start + 1);
  for (int k = 1; k <= kDeltas; ++k) EXPECT_EQ(appeared[k], *start + 33 + 9 * (k - 1) + 1) << k;
  for (int k = 0; k <= kDeltas; ++k) ExpectFrame(run.capture.ImageAtRetrace(appeared[k]), k);
}

TEST(Animation, AfterwardsTheLastFrameStaysAndTheFadeStartsFromThePicturesPalette) {
  IntroFolder folder;
  BuildBank(folder, std::string("S[starbase.pcx]\n") + kAnimationLine + "\nP1\n-EOT-\n");
  const RunResult run = folder.Run();
  ASSERT_EQ(run.process.exit_code, 0) << run.process.err;
  const auto pause = run.capture.LineRetrace("P1");
  ASSERT_TRUE(pause);
  // Through the pause, the last frame in the animation's own colours.
  ExpectFrame(run.capture.ImageAtRetrace(*pause + 99), kDeltas);
  // The fade's first step: the picture's palette one step down, on the
  // animation's last pixels.
  const Frame* first_fade = nullptr;
  for (const Frame& f : run.capture.frames) {
    if (f.retrace > *pause + 99 && !first_fade) first_fade = &f;
  }
  ASSERT_TRUE(first_fade);
  const png::RgbImage faded = run.capture.Image(first_fade->file);
  const auto pixels = FramePixels(kDeltas);
  auto step_down = [](uint8_t eight_bit) {
    const uint8_t six = eight_bit >> 2;
    return Shown(six > 0 ? six - 1 : 0);
  };
  for (int i = 0; i < 64000; i += 97) {
    const png::Rgb p = TestPalette()[pixels[i]];
    const Rgb expected{step_down(p[0]), step_down(p[1]), step_down(p[2])};
    ASSERT_EQ(PixelAt(faded, i % 320, i / 320), expected) << "pixel " << i;
  }
}

TEST(Animation, AMemberMadeByTheToolkitPassesTheBankCheck) {
  IntroFolder folder;
  BuildBank(folder, "-EOT-\n");
  const auto check =
      test_support::RunProcess({INTROKIT_BINARY, "bank", "check", "intro.-0"}, folder.path());
  EXPECT_EQ(check.exit_code, 0) << check.out << check.err;
  EXPECT_NE(check.out.find("no problems"), std::string::npos) << check.out;
}

TEST(Animation, AMemberThePlayerCannotHoldEndsWithTheFatalLine) {
  IntroFolder folder;
  // 101 delta frames: more than the frame table holds.
  std::vector<uint8_t> member{101};
  member.resize(1 + 6 * 101 + 4, 0);
  folder.folder().Write("BAD.ANI", std::string(member.begin(), member.end()));
  folder.AddPicture("STARBASE.PCX");
  folder.AddFaces();
  folder.AddFont();
  folder.AddScript("A[bad.ani     ]\n-EOT-\n");
  folder.Kit({"bank", "pack", "intro.-0", "STARBASE.PCX", "FACES.ICO", "TOVAK1.JFT", "INTRO.DLG",
              "BAD.ANI"});
  const RunResult run = folder.Run();
  EXPECT_EQ(run.process.exit_code, 255);
  const auto rows = TextRows(run.capture);
  ASSERT_GT(rows.size(), 2u);
  EXPECT_NE(rows[2].find("Aborted: (255) Animation has 101 delta frames, at most 100: BAD.ANI"),
            std::string::npos)
      << rows[2];
}

}  // namespace
}  // namespace e2e
