// The anim commands run as the real program, with real PNG files in a
// temporary folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "anim/anim_file.h"
#include "introkit/kit_test.h"

namespace introkit {
namespace {

using test::Bytes;
using test::Kit;
using test::ReadPng;
using test::WritePng;
using test_support::TempFolder;

// Frame k: bands of colour, with a block of colour 200 + k at x = 10 k.
png::IndexedImage Frame(int k, std::vector<png::Rgb> palette = test::RampPalette()) {
  png::IndexedImage image{320, 200, Bytes(64000), std::move(palette)};
  // Integer division gives bands ten rows high: row 0 has the value 1, row 199 has 199 / 10 + 1 =
  // 20. The block values, above 200, therefore never match the background.
  for (size_t i = 0; i < 64000; ++i) image.pixels[i] = static_cast<uint8_t>(i / 320 / 10 + 1);
  // With k = 0 the loop does not run, so the key frame is bands alone. Blocks are 15 wide but 10
  // apart: frame 1 covers x 10 to 24 and frame 2 covers 20 to 34, so a delta has to restore
  // background as well as draw.
  for (int y = 20; y < 30 && k > 0; ++y) {
    for (int x = 10 * k; x < 10 * k + 15; ++x)
      image.pixels[y * 320 + x] = static_cast<uint8_t>(200 + k);
  }
  return image;
}

// A 6-bit component as shown: (v << 2) | (v >> 4).
uint8_t Shown(uint8_t v) { return static_cast<uint8_t>((v << 2) | (v >> 4)); }

std::vector<png::Rgb> SixBit(const std::vector<png::Rgb>& palette) {
  // The result has 256 entries whatever the input's length; those beyond the given palette keep
  // their default value.
  std::vector<png::Rgb> out(256);
  for (size_t i = 0; i < palette.size(); ++i) {
    // The shift drops the two low bits and Shown fills them from the top ones: 200 becomes 50,
    // then 200 | 3 = 203, while 255 becomes 63 and returns as 255.
    for (size_t c = 0; c < 3; ++c) out[i][c] = Shown(palette[i][c] >> 2);
  }
  return out;
}

void WriteFrames(const TempFolder& folder, int count) {
  for (int k = 0; k < count; ++k) WritePng(folder, "f" + std::to_string(k) + ".png", Frame(k));
}

TEST(AnimCli, FromPngThenToPngGivesBackEveryFrameInSixBitColours) {
  TempFolder folder;
  WriteFrames(folder, 3);
  auto run = Kit(folder, {"anim", "from-png", "WALK.ANI", "f0.png", "f1.png", "f2.png"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  run = Kit(folder, {"anim", "to-png", "WALK.ANI", "out"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  for (int k = 0; k < 3; ++k) {
    const png::IndexedImage back = ReadPng(folder, "out/00" + std::to_string(k) + ".png");
    EXPECT_EQ(back.width, 320u);
    EXPECT_EQ(back.pixels, Frame(k).pixels) << k;
    EXPECT_EQ(back.palette, SixBit(test::RampPalette()));
  }
  // Numbering starts at 000, so 003 would be a fourth frame.
  EXPECT_FALSE(std::filesystem::exists(folder / "out/003.png"));
  const png::IndexedImage sheet = ReadPng(folder, "out/contact.png");
  // Three cells of 80 + 2 pixels and a margin; a label row of 5 + 1 over 50.
  EXPECT_EQ(sheet.width, 3u * 82 + 2);
  EXPECT_EQ(sheet.height, 2u + 56 + 2);
}

TEST(AnimCli, InfoPrintsSizesAndThePlayingTime) {
  TempFolder folder;
  WriteFrames(folder, 3);
  ASSERT_EQ(Kit(folder, {"anim", "from-png", "WALK.ANI", "f0.png", "f1.png", "f2.png"}).exit_code,
            0);
  const Bytes member = folder.Read("WALK.ANI");
  // The expected sizes come from decoding the member, so the test does not depend on how tightly
  // the encoder packs it.
  const auto decoded = DecodeAnimation(member);
  ASSERT_TRUE(decoded);
  const auto run = Kit(folder, {"anim", "info", "WALK.ANI"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.out.find("frames: 3 (the key frame and 2 deltas)\n"), std::string::npos) << run.out;
  // The key frame follows a header that grows by 6 bytes a delta: 1 + 6 x 2 + 4 = 17 for two
  // deltas.
  EXPECT_NE(run.out.find("key frame: " + std::to_string(decoded->table.KeyFrameSize) +
                         " bytes at offset 17\n"),
            std::string::npos)
      << run.out;
  // FrameSizes is indexed by frame number, so index 2 is the last of the three frames and the
  // second delta.
  EXPECT_NE(run.out.find("delta 2: " + std::to_string(decoded->table.FrameSizes[2]) + " bytes"),
            std::string::npos);
  // 33 + 9 x 2 = 51 retrace starts; 51 / 70.086 = 0.7277 s.
  EXPECT_NE(run.out.find("playing time at speed 10: 51 retrace starts, 0.728 s"), std::string::npos)
      << run.out;
}

// The largest animation the player holds: the key frame and 100 deltas,
// from the command line as from the project build; one frame more is refused.
TEST(AnimCli, FromPngTakesTheLargestAnimationThePlayerHolds) {
  TempFolder folder;
  WriteFrames(folder, 2);
  std::vector<std::string> arguments{"anim", "from-png", "LONG.ANI"};
  // Two files are enough for 101 frames; alternating them gives each delta a real change to
  // encode.
  for (int k = 0; k < 101; ++k) arguments.push_back(k % 2 ? "f1.png" : "f0.png");
  const auto run = Kit(folder, arguments);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const auto info = Kit(folder, {"anim", "info", "LONG.ANI"});
  EXPECT_NE(info.out.find("frames: 101 (the key frame and 100 deltas)"), std::string::npos)
      << info.out;
  arguments.push_back("f0.png");
  EXPECT_EQ(Kit(folder, arguments).exit_code, 1);
}

TEST(AnimCli, FromPngRefusesFramesThatDoNotFitAndWritesNothing) {
  TempFolder folder;
  WriteFrames(folder, 2);
  WritePng(folder, "small.png", test::Pattern(32, 20));
  auto other = test::RampPalette();
  other[5] = {1, 2, 3};
  WritePng(folder, "repainted.png", Frame(1, other));
  std::string error;
  // 192000 is 320 x 200 x 3, so the picture has the right dimensions and can be refused only for
  // not being indexed.
  ASSERT_TRUE(png::WriteRgb(folder / "rgb.png", png::RgbImage{320, 200, Bytes(192000, 9)}, &error));
  struct Case {
    std::vector<std::string> frames;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"f0.png", "small.png"}, "small.png: picture is 32x20; animation frames are 320x200"},
      {{"f0.png", "f1.png", "repainted.png"},
       "repainted.png: its palette differs from the key frame's"},
      {{"f0.png", "rgb.png"}, "rgb.png is not an indexed"},
      {{"missing.png"}, "missing.png"},
      {std::vector<std::string>(102, "f0.png"), "WALK.ANI: 102 frames"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::vector<std::string> arguments{"anim", "from-png", "WALK.ANI"};
    arguments.insert(arguments.end(), c.frames.begin(), c.frames.end());
    const auto run = Kit(folder, arguments);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("WALK.ANI: "), std::string::npos) << run.err;
    // No case may leave the file behind, so the check stays meaningful for the next one in the
    // same folder.
    EXPECT_FALSE(std::filesystem::exists(folder / "WALK.ANI"));
  }
  // Naming no frames is a usage error with exit code 2, apart from the 1 for frames that were read
  // and refused.
  EXPECT_EQ(Kit(folder, {"anim", "from-png", "WALK.ANI"}).exit_code, 2);
}

TEST(AnimCli, ToPngAndInfoReportMembersThePlayerRefusesOrPlaysMalformed) {
  TempFolder folder;
  // The braces make a vector of one byte with the value 101, the delta count, not a vector of 101
  // bytes.
  Bytes too_many{101};
  // Room for the complete header of 101 deltas and 1000 bytes more, 1611 in total, so the count is
  // what gets refused and not a header cut short.
  too_many.resize(1 + 6 * 101 + 4 + 1000, 0);
  folder.Write("MANY.ANI", too_many);
  WriteFrames(folder, 2);
  ASSERT_EQ(Kit(folder, {"anim", "from-png", "CUT.ANI", "f0.png", "f1.png"}).exit_code, 0);
  Bytes cut = folder.Read("CUT.ANI");
  cut.resize(cut.size() - 10);  // the delta's last bytes are gone
  folder.Write("CUT.ANI", cut);

  for (const char* command : {"info", "to-png"}) {
    SCOPED_TRACE(command);
    std::vector<std::string> arguments{"anim", command, "MANY.ANI"};
    if (std::string(command) == "to-png") arguments.push_back("many");
    auto run = Kit(folder, arguments);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.err.find("MANY.ANI: the player refuses it (it stops with a fatal error): the "
                           "animation has 101 delta frames, at most 100"),
              std::string::npos)
        << run.err;
    arguments[2] = "CUT.ANI";
    // Only to-png has a fourth argument, the output folder; changing it keeps the results of the
    // two members apart.
    if (arguments.size() == 4) arguments[3] = "cut";
    run = Kit(folder, arguments);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.err.find("CUT.ANI: delta frame 1 at"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("lies past the member's end"), std::string::npos) << run.err;
  }
  // A refused member leaves not even its output folder, whereas a malformed one is still exported,
  // down to the damaged frame 001, although the exit code is 1 for both.
  EXPECT_FALSE(std::filesystem::exists(folder / "many"));
  EXPECT_TRUE(std::filesystem::exists(folder / "cut/001.png"));
}

}  // namespace
}  // namespace introkit
