// Placed pictures, the grey mode and a start in graphics mode, as the capture shows them.
#include <gtest/gtest.h>

#include "e2e/intro_folder.h"

namespace e2e {
namespace {

Rgb Picture(int x, int y) { return ShownPaletteEntry(1 + (x + y) % 250); }

TEST(Display, PlacedPicturesLandAtTheirColumnAndRow) {
  IntroFolder folder;
  std::vector<uint8_t> small(20 * 10, 7);
  folder.WritePng("small.png", 20, 10, small);
  folder.Kit({"pcx", "from-png", "small.png", "SMALL.PCX"});
  // A paint program's picture: its header holds the resolution, 300 dpi,
  // at offsets 12 and 14, where the game's own pictures hold their size.
  std::vector<uint8_t> paint(12 * 6);
  for (size_t i = 0; i < paint.size(); ++i) paint[i] = static_cast<uint8_t>(20 + i);
  folder.WritePng("paint.png", 12, 6, paint);
  folder.Kit({"pcx", "from-png", "paint.png", "PAINT.PCX"});
  std::vector<uint8_t> paint_pcx = folder.folder().Read("PAINT.PCX");
  ASSERT_GE(paint_pcx.size(), 128u);
  ASSERT_EQ(paint_pcx[8] | paint_pcx[9] << 8, 11);
  ASSERT_EQ(paint_pcx[10] | paint_pcx[11] << 8, 5);
  for (size_t offset : {12, 14}) {
    paint_pcx[offset] = 300 & 0xFF;
    paint_pcx[offset + 1] = 300 >> 8;
  }
  folder.folder().Write("PAINT.PCX", paint_pcx);
  folder.AddPicture("STARBASE.PCX");
  folder.AddFaces();
  folder.AddFont();
  // The narration of the opening leaves page 1 selected for writes; the
  // show-picture line selects page 0 again, so the placed pictures are seen.
  folder.AddScript(
      "S[starbase.pcx]\nC 040 030 small.pcx\nC 5   100 small.pcx\nC 200 120 paint.pcx\nP1\n"
      "-EOT-\n");
  folder.Kit({"bank", "pack", "intro.-0", "STARBASE.PCX", "FACES.ICO", "TOVAK1.JFT", "INTRO.DLG",
              "SMALL.PCX", "PAINT.PCX"});
  const RunResult run = folder.Run();
  ASSERT_EQ(run.process.exit_code, 0);
  const auto pause = run.capture.LineRetrace("P1");
  ASSERT_TRUE(pause);
  const png::RgbImage shown = run.capture.ImageAtRetrace(*pause + 1);
  for (int y = 30; y < 40; ++y) {
    for (int x = 40; x < 60; ++x)
      ASSERT_EQ(PixelAt(shown, x, y), ShownPaletteEntry(7)) << x << "," << y;
  }
  EXPECT_EQ(PixelAt(shown, 39, 30), Picture(39, 30));
  EXPECT_EQ(PixelAt(shown, 60, 30), Picture(60, 30));
  EXPECT_EQ(PixelAt(shown, 40, 40), Picture(40, 40));
  // An x field with trailing spaces converts to 0.
  EXPECT_EQ(PixelAt(shown, 0, 100), ShownPaletteEntry(7));
  EXPECT_EQ(PixelAt(shown, 20, 100), Picture(20, 100));
  // The paint program's picture: 12 x 6 from its last column and row.
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 12; ++x)
      EXPECT_EQ(PixelAt(shown, 200 + x, 120 + y), ShownPaletteEntry(20 + 12 * y + x))
          << x << "," << y;
  }
  EXPECT_EQ(PixelAt(shown, 212, 120), Picture(212, 120));
  EXPECT_EQ(PixelAt(shown, 200, 126), Picture(200, 126));
}

TEST(Display, GreyModeTurnsThePictureGreyButNotTheSpeakersColours) {
  IntroFolder folder;
  folder.AddStandardBank("-Hi\nP1\n-EOT-\n");
  folder.Config({"--GreyPalette", "1"});
  const RunResult run = folder.Run();
  ASSERT_EQ(run.process.exit_code, 0);
  const auto pause = run.capture.LineRetrace("P1");
  ASSERT_TRUE(pause);
  const png::RgbImage shown = run.capture.ImageAtRetrace(*pause + 1);
  for (int y = 0; y < 145; y += 5) {
    for (int x = 0; x < 320; x += 3) {
      const Rgb p = PixelAt(shown, x, y);
      ASSERT_TRUE(p[0] == p[1] && p[1] == p[2]) << x << "," << y;
    }
  }
  // Pixel (x, 0) shows entry x + 1 of the test palette; with weights of
  // about 30 % red, 59 % green and 11 % blue its 6-bit colour becomes:
  // entry 1 (1, 2, 49) grey 7, entry 64 (0, 18, 36) 15, entry 150
  // (22, 34, 50) 32, entry 200 (8, 50, 50) 37; shown as 28, 60, 130, 150.
  const std::pair<int, uint8_t> greys[] = {{0, 28}, {63, 60}, {149, 130}, {199, 150}};
  for (const auto& [x, level] : greys)
    EXPECT_EQ(PixelAt(shown, x, 0), (Rgb{level, level, level})) << x;
  // Speaker A's text keeps its red in DAC entries 254 and 253.
  EXPECT_EQ(PixelAt(shown, 5, 146), (Rgb{203, 0, 0}));
  EXPECT_EQ(PixelAt(shown, 5, 152), (Rgb{121, 0, 0}));
}

TEST(Display, StartingInGraphicsModeShowsBlackUntilThePicture) {
  IntroFolder folder;
  folder.AddStandardBank("-EOT-\n");
  const RunResult run = folder.Run({"-RUN"}, {{"INTRO_START_MODE", "13"}});
  ASSERT_EQ(run.process.exit_code, 0);
  ASSERT_FALSE(run.capture.frames.empty());
  EXPECT_EQ(run.capture.frames[0].retrace, 1u);
  const png::RgbImage first = run.capture.Image(run.capture.frames[0].file);
  for (uint8_t byte : first.pixels) ASSERT_EQ(byte, 0);
}

}  // namespace
}  // namespace e2e
