// RGB and RGBA pictures: quantised with libimagequant to at most 256 colours
// (the picture's own, or a given palette's), dithered unless told not to,
// with one line saying how many colours and the mean error, and the same
// bytes on every run.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "introkit/kit_test.h"

namespace introkit {
namespace {

using test::Bytes;
using test::Kit;
using test_support::TempFolder;

// A photo-like picture: smooth gradients in all three channels with a
// little noise, so that it holds thousands of colours.
png::RgbImage Photo() {
  png::RgbImage photo{320, 200, Bytes(320 * 200 * 3)};
  uint32_t noise = 12345;
  for (uint32_t y = 0; y < 200; ++y) {
    for (uint32_t x = 0; x < 320; ++x) {
      noise = noise * 1103515245u + 12345u;
      const int jitter = static_cast<int>((noise >> 16) % 9) - 4;
      uint8_t* p = &photo.pixels[(y * 320 + x) * 3];
      p[0] = static_cast<uint8_t>(std::clamp(static_cast<int>(x * 255 / 319) + jitter, 0, 255));
      p[1] = static_cast<uint8_t>(std::clamp(static_cast<int>(y * 255 / 199) + jitter, 0, 255));
      p[2] = static_cast<uint8_t>(
          std::clamp(static_cast<int>(128 + 100 * std::sin((x + y) / 25.0)) + jitter, 0, 255));
    }
  }
  return photo;
}

size_t Colours(const png::RgbImage& image) {
  std::set<uint32_t> colours;
  for (size_t i = 0; i < image.pixels.size(); i += 3)
    colours.insert(image.pixels[i] << 16 | image.pixels[i + 1] << 8 | image.pixels[i + 2]);
  return colours.size();
}

class RgbPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(png::WriteRgb(folder_ / "photo.png", Photo(), &error)) << error;
    ASSERT_GT(Colours(Photo()), 5000u);
  }
  TempFolder folder_;
};

TEST_F(RgbPicture, PcxFromPngQuantisesToAtMost256ColoursTheSameEveryRun) {
  const auto first = Kit(folder_, {"pcx", "from-png", "photo.png", "A.PCX"});
  ASSERT_EQ(first.exit_code, 0) << first.err;
  EXPECT_NE(first.out.find("photo.png: RGB quantised to "), std::string::npos) << first.out;
  EXPECT_NE(first.out.find(" colours, dithered; mean error "), std::string::npos) << first.out;
  const auto second = Kit(folder_, {"pcx", "from-png", "photo.png", "B.PCX"});
  ASSERT_EQ(second.exit_code, 0) << second.err;
  EXPECT_EQ(folder_.Read("A.PCX"), folder_.Read("B.PCX"));
  EXPECT_EQ(second.out, std::string(first.out));

  // What the player shows: at most 256 colours, near the photo's.
  ASSERT_EQ(Kit(folder_, {"pcx", "to-png", "A.PCX", "shown.png"}).exit_code, 0);
  const png::IndexedImage shown = test::ReadPng(folder_, "shown.png");
  EXPECT_EQ(shown.width, 320u);
  EXPECT_LE(shown.palette.size(), 256u);
  std::set<uint8_t> used(shown.pixels.begin(), shown.pixels.end());
  EXPECT_GT(used.size(), 64u);
  const double mean = std::stod(first.out.substr(first.out.find("mean error ") + 11));
  EXPECT_GT(mean, 0.0);
  EXPECT_LT(mean, 20.0);
}

TEST_F(RgbPicture, NoDitherAndAGivenPalette) {
  ASSERT_EQ(Kit(folder_, {"pcx", "from-png", "photo.png", "D.PCX"}).exit_code, 0);
  const auto plain = Kit(folder_, {"pcx", "from-png", "photo.png", "N.PCX", "--no-dither"});
  ASSERT_EQ(plain.exit_code, 0) << plain.err;
  EXPECT_EQ(plain.out.find("dithered"), std::string::npos) << plain.out;
  EXPECT_NE(folder_.Read("D.PCX"), folder_.Read("N.PCX"));

  // A palette of 16 greys: every pixel becomes one of them.
  std::vector<png::Rgb> greys(16);
  for (size_t i = 0; i < greys.size(); ++i) {
    const auto v = static_cast<uint8_t>(i * 17);
    greys[i] = {v, v, v};
  }
  test::WritePng(folder_, "greys.png", png::IndexedImage{4, 4, Bytes(16, 0), greys});
  const auto mapped =
      Kit(folder_, {"pcx", "from-png", "photo.png", "G.PCX", "--palette", "greys.png"});
  ASSERT_EQ(mapped.exit_code, 0) << mapped.err;
  EXPECT_NE(mapped.out.find("of the given palette"), std::string::npos) << mapped.out;
  ASSERT_EQ(Kit(folder_, {"pcx", "to-png", "G.PCX", "g.png"}).exit_code, 0);
  const png::IndexedImage g = test::ReadPng(folder_, "g.png");
  for (uint8_t index : std::set<uint8_t>(g.pixels.begin(), g.pixels.end())) {
    ASSERT_LT(index, 16u);
    EXPECT_EQ(g.palette[index][0], g.palette[index][1]);
    EXPECT_EQ(g.palette[index][1], g.palette[index][2]);
  }
}

// Animation frames share one palette: RGB frames are quantised together.
TEST_F(RgbPicture, AnimationFramesQuantiseToOneSharedPalette) {
  png::RgbImage shifted = Photo();
  for (size_t i = 0; i < 3 * 320 * 20; ++i) shifted.pixels[i] = 255;
  std::string error;
  ASSERT_TRUE(png::WriteRgb(folder_ / "shifted.png", shifted, &error)) << error;
  const auto run = Kit(folder_, {"anim", "from-png", "W.ANI", "photo.png", "shifted.png"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.out.find("photo.png and the rest: RGB quantised"), std::string::npos) << run.out;
  ASSERT_EQ(Kit(folder_, {"anim", "to-png", "W.ANI", "frames"}).exit_code, 0);
  const png::IndexedImage second = test::ReadPng(folder_, "frames/001.png");
  EXPECT_EQ(second.palette[second.pixels[0]], (png::Rgb{255, 255, 255}));
}

}  // namespace
}  // namespace introkit
