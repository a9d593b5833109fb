// The media files without SDL: the text-mode font, numbered screenshots
// and the card's WAV files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "media/screenshot.h"
#include "media/text_font.h"
#include "media/wav_file.h"
#include "support/temp_folder.h"

namespace {

TEST(TextFont, PrintableCharactersHaveInkAndTheSpaceHasNone) {
  auto ink = [](uint8_t code) {
    int count = 0;
    // Each byte of a glyph is one row of eight pixels, so its set bits are the row's ink.
    for (uint8_t row : media::TextGlyph(code)) count += __builtin_popcount(row);
    return count;
  };
  EXPECT_EQ(ink(' '), 0);
  EXPECT_EQ(ink(0), 0);
  for (int code = 33; code < 127; ++code) EXPECT_GE(ink(static_cast<uint8_t>(code)), 4) << code;
  // All pixels of the 8 by 16 cell are set, 128 in all; a missing row or column would leave gaps
  // between blocks drawn side by side.
  EXPECT_EQ(ink(219), 8 * 16);  // the full block
  // Capitals stand on row 11; 'g' reaches below it.
  EXPECT_NE(media::TextGlyph('E')[11], 0);
  EXPECT_EQ(media::TextGlyph('E')[12], 0);
  EXPECT_NE(media::TextGlyph('g')[13], 0);
}

TEST(Screenshot, TakesTheFirstFreeNumberAndNeverOverwrites) {
  test_support::TempFolder folder;
  const std::vector<uint8_t> pixels = {0, 1, 1, 0};
  const std::array<png::Rgb, 2> palette = {png::Rgb{0, 0, 0}, png::Rgb{255, 130, 4}};
  const media::IndexedPicture picture{2, 2, pixels, palette};
  std::string error;
  const auto first = media::SaveScreenshot(picture, folder.path(), &error);
  ASSERT_TRUE(first) << error;
  EXPECT_EQ(first->filename(), "intro-0001.png");
  // A one-byte file takes number 2, so the next picture must skip to 3. The size check below shows
  // that the file in the way kept its content.
  folder.Write("intro-0002.png", std::vector<uint8_t>{'x'});
  const auto next = media::SaveScreenshot(picture, folder.path(), &error);
  ASSERT_TRUE(next) << error;
  EXPECT_EQ(next->filename(), "intro-0003.png");
  EXPECT_EQ(std::filesystem::file_size(folder / "intro-0002.png"), 1u);

  const auto image = png::ReadRgb(*first, &error);
  ASSERT_TRUE(image) << error;
  // The indexes 0, 1, 1, 0 come back through the palette as black, orange, orange, black.
  EXPECT_EQ(image->pixels, (std::vector<uint8_t>{0, 0, 0, 255, 130, 4, 255, 130, 4, 0, 0, 0}));

  // The target folder is not created on demand: saving fails and says why.
  EXPECT_FALSE(media::SaveScreenshot(picture, folder / "missing", &error));
  EXPECT_NE(error, "");
}

TEST(Wav, HeaderThenTheBytesAsTheyAre) {
  const std::vector<uint8_t> samples = {0x80, 0x81, 0x7F};
  // The rate 16393 is 4009h, stored low byte first as 09 40, and again as the byte rate since a
  // mono 8-bit sample is one byte. The RIFF size is 36 + 3 + 1 = 40 and counts the pad byte, while
  // the data chunk's own size stays 3.
  const std::vector<uint8_t> wav = wav::EncodeMono8(16393, samples);
  const std::vector<uint8_t>
      expected = {'R', 'I', 'F',  'F',  40, 0,    0,    0,    'W', 'A', 'V', 'E',  'f',
                  'm', 't', ' ',  16,   0,  0,    0,    1,    0,   1,   0,   0x09, 0x40,
                  0,   0,   0x09, 0x40, 0,  0,    1,    0,    8,   0,   'd', 'a',  't',
                  'a', 3,   0,    0,    0,  0x80, 0x81, 0x7F, 0x80};  // the pad byte after an odd
                                                                      // count
  EXPECT_EQ(wav, expected);
}

}  // namespace
