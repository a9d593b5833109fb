// PCX pictures: the files the toolkit writes, decoding as the player does,
// and the correction of a paint program's size words.
#include "pcx/pcx_file.h"

#include <gtest/gtest.h>

#include "introkit/kit_test.h"
#include "support/shown_levels.h"

namespace introkit {
namespace {

using test::Bytes;

// Reads a little-endian word, low byte first: 300 is stored as 0x2C, 0x01. The shift binds before
// the or, and both bytes widen to int first, so the high byte isn't lost. The file must hold
// offset + 1.
uint16_t WordAt(const Bytes& file, size_t offset) {
  return static_cast<uint16_t>(file[offset] | file[offset + 1] << 8);
}

// Overwrites two bytes in place and never grows the file, so offsets taken before the call still
// hold.
void PutWord(Bytes& file, size_t offset, uint16_t value) {
  file[offset] = static_cast<uint8_t>(value);
  file[offset + 1] = static_cast<uint8_t>(value >> 8);
}

// A failed encode is recorded without stopping the test, and the caller gets an empty vector.
// Tests that slice the result at fixed offsets assert its size first.
Bytes Encode(const png::IndexedImage& image) {
  std::string error;
  auto pcx = EncodePcx(image, &error);
  EXPECT_TRUE(pcx) << error;
  return pcx ? *pcx : Bytes{};
}

TEST(PcxEncode, WritesTheHeaderThePlayerAndPaintProgramsRead) {
  const Bytes pcx = Encode(test::Pattern(5, 2));  // an odd width: no padding all the same
  ASSERT_GE(pcx.size(), 128u);
  Bytes expected(128, 0);
  expected[0] = 0x0A, expected[1] = 5, expected[2] = 1, expected[3] = 8;
  // Both maxima are inclusive, so a 5x2 picture gives 4 and 1, while the words at 12 and 14 hold
  // the plain 5 and 2.
  PutWord(expected, 8, 4);   // Xmax
  PutWord(expected, 10, 1);  // Ymax
  PutWord(expected, 12, 5);  // the width where the player reads it
  PutWord(expected, 14, 2);
  expected[65] = 1;          // planes
  PutWord(expected, 66, 5);  // bytes per line
  PutWord(expected, 68, 1);  // palette info
  // The whole header is compared, so each byte not set above, Xmin and Ymin at 4 to 7 among them,
  // has to be zero.
  EXPECT_EQ(Bytes(pcx.begin(), pcx.begin() + 128), expected);
}

TEST(PcxEncode, RunsStayInTheirRowAndNeverLookLikeCounts) {
  struct Case {
    const char* name;
    uint32_t width, height;
    Bytes pixels, data;
  };
  // In the first case, row one packs as C3 01 for three 1s, then C1 C5, because a byte with its
  // two top bits set would be read as a count, then a plain 7. Row two is C5 07; joined across the
  // rows, the 7s would have been C6 07. In the second, 70 pixels split into 63 + 7, hence FF and
  // C7. 0xBF is the largest value that needs no count.
  const std::vector<Case> cases = {
      {"runs, a high single and a row break",
       5,
       2,
       {1, 1, 1, 0xC5, 7, 7, 7, 7, 7, 7},
       {0xC3, 1, 0xC1, 0xC5, 7, 0xC5, 7}},
      {"runs of at most 63", 70, 1, Bytes(70, 0xC0), {0xFF, 0xC0, 0xC7, 0xC0}},
      {"low singles stand for themselves", 3, 1, {0, 0xBF, 5}, {0, 0xBF, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes pcx = Encode({c.width, c.height, c.pixels, test::RampPalette(2)});
    // The parts are the header, the packed rows, the 0x0C marker byte and 256 colours of three
    // bytes. The slices below rely on this size.
    ASSERT_EQ(pcx.size(), 128 + c.data.size() + 1 + 768);
    EXPECT_EQ(Bytes(pcx.begin() + 128, pcx.begin() + 128 + c.data.size()), c.data);
    const size_t palette = 128 + c.data.size() + 1;
    EXPECT_EQ(pcx[palette - 1], 0x0C);
    // The PNG's two colours, then black.
    EXPECT_EQ(Bytes(pcx.begin() + palette, pcx.begin() + palette + 6),
              Bytes({0, 255, 0, 1, 254, 7}));
    // Two colours take 6 of the 768 palette bytes, which leaves 762.
    EXPECT_EQ(Bytes(pcx.begin() + palette + 6, pcx.end()), Bytes(762, 0));
  }
}

TEST(PcxEncode, RefusesWhatTheScreenCannotHold) {
  // Each size passes one limit by a single pixel. The first element spells out std::pair so that
  // the list's type can be deduced; the next can then be bare braces.
  for (const auto& [w, h] : {std::pair{321u, 1u}, {1u, 201u}}) {
    std::string error;
    EXPECT_FALSE(EncodePcx(test::Pattern(w, h), &error)) << w << "x" << h;
    EXPECT_NE(error.find("320x200"), std::string::npos) << error;
  }
}

TEST(PcxDecode, GivesBackTheEncodedPictureWithSixBitColours) {
  for (const auto& [w, h] : {std::pair{37u, 23u}, {320u, 200u}, {1u, 1u}}) {
    SCOPED_TRACE(testing::Message() << w << "x" << h);
    const png::IndexedImage image = test::Pattern(w, h);
    // Both geometries must agree on an encoded file, since the encoder writes the size in both
    // places: for width 37, Xmax is 36 and the word at 12 is 37.
    for (const PcxGeometry geometry : {PcxGeometry::kFullScreen, PcxGeometry::kPlaced}) {
      std::string error;
      const auto decoded = DecodePcx(Encode(image), geometry, &error);
      ASSERT_TRUE(decoded) << error;
      EXPECT_EQ(decoded->width, w);
      EXPECT_EQ(decoded->height, h);
      EXPECT_EQ(decoded->pixels, image.pixels);
      ASSERT_EQ(decoded->palette.size(), 256u);
      for (size_t i = 0; i < 256; ++i) {
        for (size_t c = 0; c < 3; ++c) {
          // Only the upper six bits of a component survive, so 255 becomes level 63 before it is
          // widened again for showing. The assertion stops at the first wrong level instead of
          // reporting up to 768.
          ASSERT_EQ(decoded->palette[i][c], test_support::ShownLevel(image.palette[i][c] >> 2))
              << "entry " << i;
        }
      }
    }
  }
}

TEST(PcxDecode, TakesTheSizeFromWhereEachDecoderReadsIt) {
  Bytes pcx = Encode(test::Pattern(40, 30));
  PutWord(pcx, 12, 300);  // a paint program's dpi
  PutWord(pcx, 14, 300);
  std::string error;
  // Rows of 300 pixels need more data than the 40x30 picture holds: the
  // player would draw its stale read buffer, so the file is refused.
  EXPECT_FALSE(DecodePcx(pcx, PcxGeometry::kFullScreen, &error));
  EXPECT_NE(error.find("picture is 300x300, more than its "), std::string::npos) << error;
  const auto placed = DecodePcx(pcx, PcxGeometry::kPlaced, &error);
  ASSERT_TRUE(placed) << error;
  EXPECT_EQ(placed->pixels, test::Pattern(40, 30).pixels);

  // The width is still 300 here; a zero height alone is enough to be refused, with a message of
  // its own.
  PutWord(pcx, 14, 0);
  EXPECT_FALSE(DecodePcx(pcx, PcxGeometry::kFullScreen, &error));
  EXPECT_NE(error.find("draws nothing"), std::string::npos) << error;
}

TEST(PcxDecode, RefusesFilesThatPromiseMoreThanTheyHold) {
  Bytes pcx = Encode(test::Pattern(4, 4));
  // 65535 x 65535 is 4,294,836,225 pixels, more than a signed 32-bit int can count, so the
  // comparison with the data has to cope with a product that large.
  PutWord(pcx, 12, 0xFFFF);
  PutWord(pcx, 14, 0xFFFF);
  std::string error;
  EXPECT_FALSE(DecodePcx(pcx, PcxGeometry::kFullScreen, &error));
  EXPECT_NE(error.find("picture is 65535x65535, more than its 13 bytes of pixel data hold"),
            std::string::npos)
      << error;

  // One byte less than a header and a palette need. The message must be about the length, although
  // the zero bytes also lack the 0x0A signature.
  const Bytes too_short(128 + 767, 0);
  EXPECT_FALSE(DecodePcx(too_short, PcxGeometry::kPlaced, &error));
  EXPECT_NE(error.find("too short"), std::string::npos) << error;
}

TEST(PcxFix, PutsThePixelSizeWhereThePlayerReadsIt) {
  const Bytes good = Encode(test::Pattern(40, 30));
  struct Case {
    const char* name;
    std::function<void(Bytes&)> edit;
    bool accepted, changed;
  };
  // Xmin 10 and Xmax 49 still mean 49 - 10 + 1 = 40 pixels. Rows of 42 bytes would need 42 x 30 =
  // 1260 pixels where 1200 were encoded, and Xmin 50 lies beyond the Xmax of 39.
  const std::vector<Case> cases = {
      {"dpi at 12/14", [](Bytes& f) { PutWord(f, 12, 300), PutWord(f, 14, 300); }, true, true},
      {"already right", [](Bytes&) {}, true, false},
      {"Xmin not 0", [](Bytes& f) { PutWord(f, 4, 10), PutWord(f, 8, 49), PutWord(f, 12, 72); },
       true, true},
      {"padded rows whose data ends early", [](Bytes& f) { PutWord(f, 66, 42); }, false, false},
      {"rows shorter than the width", [](Bytes& f) { PutWord(f, 66, 38); }, false, false},
      {"planes", [](Bytes& f) { f[65] = 3; }, false, false},
      {"not a PCX", [](Bytes& f) { f[0] = 'P'; }, false, false},
      {"Xmax before Xmin", [](Bytes& f) { PutWord(f, 4, 50); }, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes file = good;
    c.edit(file);
    // Taken after the edit and before the fix, so the comparison below shows what the fix did and
    // not what the edit did.
    const Bytes before = file;
    std::string error;
    const auto fix = FixPcxSize(file, &error);
    ASSERT_EQ(fix.has_value(), c.accepted) << error;
    if (!fix) continue;
    EXPECT_EQ(fix->changed(), c.changed);
    EXPECT_EQ(WordAt(file, 12), 40);
    EXPECT_EQ(WordAt(file, 14), 30);
    EXPECT_EQ(fix->old_width, WordAt(before, 12));
    // Nothing but the two words changes.
    PutWord(file, 12, WordAt(before, 12));
    PutWord(file, 14, WordAt(before, 14));
    EXPECT_EQ(file, before);
  }
}

TEST(PcxFix, ReencodesPaddedRowsWithoutThePadding) {
  // A paint program's 5-pixel rows padded to 6 bytes: the file of a 6-wide
  // picture whose Xmax says 5 pixels.
  const png::IndexedImage wide = test::Pattern(6, 3);
  Bytes file = Encode(wide);
  // Xmax 4 makes the picture 5 wide while the bytes per line at 66 stay 6, which is what padding
  // looks like in the header.
  PutWord(file, 8, 4);
  PutWord(file, 12, 300);
  std::string error;
  const auto fix = FixPcxSize(file, &error);
  ASSERT_TRUE(fix) << error;
  EXPECT_EQ(fix->padded_row, 6);
  EXPECT_EQ(fix->old_width, 300);
  EXPECT_EQ(WordAt(file, 66), 5);
  const auto decoded = DecodePcx(file, PcxGeometry::kFullScreen, &error);
  ASSERT_TRUE(decoded) << error;
  ASSERT_EQ(decoded->width, 5u);
  ASSERT_EQ(decoded->height, 3u);
  for (uint32_t y = 0; y < 3; ++y) {
    for (uint32_t x = 0; x < 5; ++x) {
      // The strides differ: pixel (0,1) is at 5 in the result and at 6 in the source, where index
      // 5 is the padding that was dropped.
      EXPECT_EQ(decoded->pixels[y * 5 + x], wide.pixels[y * 6 + x]) << x << "," << y;
    }
  }
  const Bytes original = Encode(wide);
  // Counted from the end, because re-encoding the rows can change the file's length. The 769 bytes
  // are the marker and the palette.
  EXPECT_EQ(Bytes(file.end() - 769, file.end()), Bytes(original.end() - 769, original.end()));
}

}  // namespace
}  // namespace introkit
