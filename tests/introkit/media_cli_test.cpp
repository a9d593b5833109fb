// The picture, image-set and font commands run as the real program, with
// real PNG files in a temporary folder.
#include <gtest/gtest.h>

#include "images/image_records.h"
#include "introkit/kit_test.h"
#include "preview.h"
#include "support/shown_levels.h"

namespace introkit {
namespace {

using test::Bytes;
using test::Kit;
using test::ReadPng;
using test::WritePng;
using test_support::TempFolder;

// Reads a little-endian word, low byte first: bytes 44 and 1 give 44 + 256 = 300. The offset is
// not checked, so offset + 1 must lie inside the file.
uint16_t WordAt(const Bytes& file, size_t offset) {
  return static_cast<uint16_t>(file[offset] | file[offset + 1] << 8);
}

// Gives the palette a picture should have after its colours went through 6 bits: the low two bits
// are dropped, so 4 to 7 all become level 1, and ShownLevel turns the level back into 8 bits. The
// result has 256 entries whatever the input's size, unused ones staying black; the input must have
// no more than that.
std::vector<png::Rgb> SixBit(const std::vector<png::Rgb>& palette) {
  std::vector<png::Rgb> out(256);
  for (size_t i = 0; i < palette.size(); ++i) {
    for (size_t c = 0; c < 3; ++c) {
      out[i][c] = test_support::ShownLevel(palette[i][c] >> 2);
    }
  }
  return out;
}

TEST(PcxCli, PngToPcxAndBackKeepsPixelsAndSixBitColours) {
  TempFolder folder;
  // Some pixels reach C0h and above (row 7 starts at 7 * 29 = 203, CBh). PCX keeps those values
  // for run counts, so such a pixel has to be stored as a run even when it stands alone.
  const png::IndexedImage image = test::Pattern(37, 23);
  WritePng(folder, "in.png", image);
  auto run = Kit(folder, {"pcx", "from-png", "in.png", "PIC.PCX"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const Bytes pcx = folder.Read("PIC.PCX");
  // The standard PCX header keeps the dpi at offsets 12 and 14; here they must carry the size in
  // pixels, which the fix test below depends on.
  EXPECT_EQ(WordAt(pcx, 12), 37);
  EXPECT_EQ(WordAt(pcx, 14), 23);
  for (const std::vector<std::string>& extra : {std::vector<std::string>{}, {"--placed"}}) {
    std::vector<std::string> arguments = {"pcx", "to-png", "PIC.PCX", "out.png"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    run = Kit(folder, arguments);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const png::IndexedImage back = ReadPng(folder, "out.png");
    EXPECT_EQ(back.width, 37u);
    EXPECT_EQ(back.height, 23u);
    EXPECT_EQ(back.pixels, image.pixels);
    EXPECT_EQ(back.palette, SixBit(image.palette));
  }
}

TEST(PcxCli, RefusesPicturesThePlayerCannotShow) {
  TempFolder folder;
  WritePng(folder, "wide.png", test::Pattern(321, 2));
  WritePng(folder, "tall.png", test::Pattern(2, 201));
  folder.Write("text.png", "not a picture");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"wide.png", "wide.png: picture is 321x2"},
      {"tall.png", "tall.png: picture is 2x201"},
      {"text.png", "text.png is not a PNG file"},
      {"none.png", "none.png"},
  };
  for (const auto& [input, message] : cases) {
    const auto run = Kit(folder, {"pcx", "from-png", input, "OUT.PCX"});
    EXPECT_EQ(run.exit_code, 1) << input;
    EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
    EXPECT_FALSE(folder.Exists("OUT.PCX"));
  }
  // These headers are filled in just far enough to reach one refusal each: EMPTY.PCX has the right
  // first byte and encoding and so fails on its size. RAW.PCX also has size 0 but must be refused
  // for its encoding, so the encoding has to be looked at first.
  Bytes empty(1000, 0);  // size words 0
  empty[0] = 0x0A;
  empty[2] = 1;
  folder.Write("EMPTY.PCX", empty);
  Bytes other_encoding = empty;
  other_encoding[2] = 0;
  folder.Write("RAW.PCX", other_encoding);
  folder.Write("TEXT.PCX", std::string(1000, 'x'));
  const std::vector<std::pair<std::string, std::string>> pcx_cases = {
      {"EMPTY.PCX", "EMPTY.PCX: picture is 0x0"},
      {"RAW.PCX", "RAW.PCX: PCX encoding 0; the player reads only run-length (1)"},
      {"TEXT.PCX", "TEXT.PCX: not a PCX file (its first byte is not 0Ah)"},
  };
  for (const auto& [input, message] : pcx_cases) {
    const auto run = Kit(folder, {"pcx", "to-png", input, "out.png"});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
    EXPECT_FALSE(folder.Exists("out.png"));
  }
}

TEST(PcxCli, FixRewritesTheDpiWordsAndSaysSo) {
  TempFolder folder;
  WritePng(folder, "in.png", test::Pattern(40, 30));
  ASSERT_EQ(Kit(folder, {"pcx", "from-png", "in.png", "GOOD.PCX"}).exit_code, 0);
  Bytes paint = folder.Read("GOOD.PCX");
  paint[12] = 44, paint[13] = 1, paint[14] = 44, paint[15] = 1;  // 300 dpi
  folder.Write("PAINT.PCX", paint);

  auto run = Kit(folder, {"pcx", "fix", "PAINT.PCX", "FIXED.PCX"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "PAINT.PCX: offsets 12/14 held 300x300 (dpi), now 40x30 pixels\n");
  // Only the four bytes at 12 to 15 were changed, so repairing them must give the good file back
  // byte for byte.
  EXPECT_EQ(folder.Read("FIXED.PCX"), folder.Read("GOOD.PCX"));

  run = Kit(folder, {"pcx", "fix", "GOOD.PCX", "SAME.PCX"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.out.find("already hold 40x30 pixels"), std::string::npos) << run.out;
  EXPECT_EQ(folder.Read("SAME.PCX"), folder.Read("GOOD.PCX"));

  // A 39-pixel picture in rows padded to 40 bytes, as paint programs save odd widths.
  paint[8] = 38;
  // Offset 8 is the last column, counted from 0, so 38 means 39 pixels, while the row length in
  // the header stays 40. The dpi words are still 300x300, so the fix has two things to report.
  folder.Write("PADDED.PCX", paint);
  // Input and output are the same file here, so the input has to be read in full before the output
  // replaces it.
  run = Kit(folder, {"pcx", "fix", "PADDED.PCX", "PADDED.PCX"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out,
            "PADDED.PCX: rows were padded to 40 bytes, which the player cannot skip; re-encoded "
            "with rows of 39\n"
            "PADDED.PCX: offsets 12/14 held 300x300 (dpi), now 39x30 pixels\n");
  ASSERT_EQ(Kit(folder, {"pcx", "to-png", "PADDED.PCX", "padded.png"}).exit_code, 0);
  const png::IndexedImage shown = ReadPng(folder, "padded.png");
  ASSERT_EQ(shown.width, 39u);
  // Compares the last pixel of the last row: index 29 * 39 + 38 = 1169 here against 29 * 40 + 38 =
  // 1198 in the source. Were the padding byte kept as a pixel, each row would slip one further and
  // this pixel would be 29 places off.
  EXPECT_EQ(shown.pixels[29 * 39 + 38], test::Pattern(40, 30).pixels[29 * 40 + 38]);

  paint[3] = 1;  // one bit per pixel
  folder.Write("MONO.PCX", paint);
  run = Kit(folder, {"pcx", "fix", "MONO.PCX", "OUT.PCX"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find("MONO.PCX: has 1 plane(s) of 1 bits per pixel"), std::string::npos)
      << run.err;
  EXPECT_FALSE(folder.Exists("OUT.PCX"));
}

TEST(ImagesCli, SetOfPngsAndBack) {
  TempFolder folder;
  const std::vector<png::IndexedImage> images = {test::Pattern(2, 3), test::Pattern(5, 1),
                                                 test::Pattern(4, 4)};
  std::vector<std::string> arguments = {"images", "from-png", "FACES.ICO"};
  for (size_t i = 0; i < images.size(); ++i) {
    WritePng(folder, "face" + std::to_string(i) + ".png", images[i]);
    arguments.push_back("face" + std::to_string(i) + ".png");
  }
  auto run = Kit(folder, arguments);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  std::vector<ImageRecord> records;
  // The expected records take sizes and pixels but no palette, as a record has no place for one.
  // That is why the PNGs made from the set below carry the default preview palette.
  for (const auto& image : images) {
    records.push_back(
        {static_cast<uint16_t>(image.width), static_cast<uint16_t>(image.height), image.pixels});
  }
  EXPECT_EQ(folder.Read("FACES.ICO"), EncodeRecords(records));

  run = Kit(folder, {"images", "to-png", "FACES.ICO", "shown"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  for (size_t i = 0; i < images.size(); ++i) {
    const png::IndexedImage back = ReadPng(folder, "shown/00" + std::to_string(i) + ".png");
    EXPECT_EQ(back.width, images[i].width);
    EXPECT_EQ(back.pixels, images[i].pixels);
    EXPECT_EQ(back.palette, DefaultPreviewPalette());
  }
  const png::IndexedImage sheet = ReadPng(folder, "shown/contact.png");
  // Each cell is as wide as the widest image, 5, so the width is 3 * (5 + 2) + 2 = 23. The 4 in
  // the height is the tallest image, for a total of 14.
  EXPECT_EQ(sheet.width, 3u * (5 + 2) + 2);
  EXPECT_EQ(sheet.height, 5u + 1 + 4 + 2 + 2);
}

TEST(ImagesCli, RefusesSetsThePlayerCannotLoad) {
  TempFolder folder;
  WritePng(folder, "one.png", test::Pattern(1, 1));
  // A record starts with two 16-bit words, width and height, so 65531 pixels make 4 + 65531 =
  // 65535 bytes, the most a 16-bit size can count. This picture is one pixel over.
  WritePng(folder, "big.png", test::Pattern(65532, 1));
  std::string error;
  ASSERT_TRUE(png::WriteRgb(folder / "rgb.png", png::RgbImage{1, 1, Bytes(3, 9)}, &error)) << error;
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {std::vector<std::string>(102, "one.png"), "102 images; the player holds at most 101"},
      {{"one.png", "big.png"},
       "big.png: image is 65532x1 = 65532 pixels; a record holds at most 65531"},
      {{"rgb.png"}, "rgb.png is not an indexed"},
  };
  for (const auto& [pngs, message] : cases) {
    std::vector<std::string> arguments = {"images", "from-png", "SET.ICO"};
    arguments.insert(arguments.end(), pngs.begin(), pngs.end());
    const auto run = Kit(folder, arguments);
    EXPECT_EQ(run.exit_code, 1) << message;
    EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
    EXPECT_FALSE(folder.Exists("SET.ICO"));
  }
  {  // 101 is the most the player's table holds, and allowed
    const auto run = Kit(folder, [] {
      std::vector<std::string> arguments = {"images", "from-png", "SET.ICO"};
      arguments.insert(arguments.end(), 101, "one.png");
      return arguments;
    }());
    EXPECT_EQ(run.exit_code, 0) << run.err;
  }
}

TEST(ImagesCli, ShowsTheAvailablePartOfACutRecord) {
  TempFolder folder;
  // The records take 4 + 3 = 7 and 4 + 16 = 20 bytes, so the second starts at offset 7, as the
  // message says. Cutting 7 bytes leaves it 9 of its 16 pixels: two rows of 4, and one pixel that
  // is dropped.
  Bytes member = EncodeRecords(std::vector<ImageRecord>{{3, 1, {1, 2, 3}}, {4, 4, Bytes(16, 7)}});
  member.resize(member.size() - 7);  // two full rows of the second are left
  folder.Write("CUT.ICO", member);
  const auto run = Kit(folder, {"images", "to-png", "CUT.ICO", "shown"});
  // The damage makes the exit code 1, but the pictures that could be saved are written all the
  // same.
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find("CUT.ICO: image 1 (offset 7, 4x4): runs past the end"), std::string::npos)
      << run.err;
  const png::IndexedImage cut = ReadPng(folder, "shown/001.png");
  EXPECT_EQ(cut.width, 4u);
  EXPECT_EQ(cut.height, 2u);
  EXPECT_TRUE(folder.Exists("shown/000.png"));
  EXPECT_TRUE(folder.Exists("shown/contact.png"));
}

TEST(FontCli, SheetToFontAndBack) {
  TempFolder folder;
  // Cells of 8x10: codes 33 and 65 inked, 65 up to its cell's right edge.
  png::IndexedImage sheet{128, 160, Bytes(128 * 160, 0), test::RampPalette()};
  // Cells lie 16 to a row, so code 65 is in row 4, column 1, and its pixel (7, 4) lands at x = 15,
  // y = 44 of the sheet.
  auto ink = [&](int code, uint32_t x, uint32_t y, uint8_t colour) {
    sheet.pixels[((code / 16) * 10 + y) * 128 + (code % 16) * 8 + x] = colour;
  };
  ink(33, 0, 0, 254);
  ink(33, 2, 9, 253);
  ink(65, 7, 4, 254);
  WritePng(folder, "font.png", sheet);
  auto run = Kit(folder, {"font", "from-png", "TOVAK1.JFT", "font.png"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const LoadedMember font = LoadRecords(folder.Read("TOVAK1.JFT"), kMaxGlyphs);
  // Records run from code 0 to the last inked one, 65, which makes 66; the empty cells after it
  // are not stored.
  ASSERT_EQ(font.records.size(), 66u);
  EXPECT_EQ(font.records[0].record.width, 1u);  // empty cells: 1x1 of colour 0
  EXPECT_EQ(font.records[0].record.pixels, Bytes{0});
  // The rightmost ink of this glyph is in column 2, so the width is 3, and its last pixel, at 9 *
  // 3 + 2 = 29, is the one inked with 253.
  EXPECT_EQ(font.records[33].record.width, 3u);
  EXPECT_EQ(font.records[33].record.height, 10u);
  EXPECT_EQ(font.records[33].record.pixels[9 * 3 + 2], 253);
  EXPECT_EQ(font.records[65].record.width, 8u);

  run = Kit(folder, {"font", "to-png", "TOVAK1.JFT", "shown.png"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const png::IndexedImage shown = ReadPng(folder, "shown.png");
  EXPECT_EQ(shown.width, 128u);
  EXPECT_EQ(shown.height, 160u);
  EXPECT_EQ(shown.palette, DefaultPreviewPalette());
  // A font stores colour numbers and no palette, so the numbers must come back unchanged while the
  // colours do not.
  EXPECT_EQ(shown.pixels, sheet.pixels);

  // One glyph more than the player's table.
  folder.Write("BIG.JFT", EncodeRecords(std::vector<ImageRecord>(257, ImageRecord{1, 1, {1}})));
  run = Kit(folder, {"font", "to-png", "BIG.JFT", "big.png"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find("BIG.JFT: the table holds 256 entries"), std::string::npos) << run.err;
}

TEST(FontCli, BdfFontWithAndWithoutShadow) {
  TempFolder folder;
  std::filesystem::copy_file(test::Fixture("tiny.bdf"), folder / "tiny.bdf");
  for (const bool shadow : {false, true}) {
    std::vector<std::string> arguments = {"font", "from-bdf", "T.JFT", "tiny.bdf"};
    if (shadow) arguments.push_back("--shadow");
    const auto run = Kit(folder, arguments);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const LoadedMember font = LoadRecords(folder.Read("T.JFT"), kMaxGlyphs);
    ASSERT_EQ(font.records.size(), 104u);
    // The shadow adds one column and one row: 4x7 becomes 5x8. Records are indexed by character
    // code, so 'A' is record 65.
    EXPECT_EQ(font.records['A'].record.width, shadow ? 5u : 4u);
    EXPECT_EQ(font.records['A'].record.height, shadow ? 8u : 7u);
  }
  folder.Write("broken.bdf", "STARTFONT 2.1\nFONTBOUNDINGBOX 5 7 0 -2\nSTARTCHAR x\n");
  const auto run = Kit(folder, {"font", "from-bdf", "B.JFT", "broken.bdf"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find("broken.bdf: line 3: the file ends inside glyph x"), std::string::npos)
      << run.err;
  EXPECT_FALSE(folder.Exists("B.JFT"));
}

}  // namespace
}  // namespace introkit
