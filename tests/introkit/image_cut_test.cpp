// Image sets that share a picture's palette: cut with the picture's own
// indexes, or mapped onto its colours.
#include "images/image_cut.h"

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace introkit {
namespace {

png::IndexedImage Picture() {
  png::IndexedImage picture{8, 4, {}, {}};
  for (uint32_t i = 0; i < 32; ++i) picture.pixels.push_back(static_cast<uint8_t>(100 + i));
  for (int i = 0; i < 256; ++i) picture.palette.push_back({uint8_t(i), uint8_t(255 - i), 7});
  return picture;
}

TEST(ImageCut, SheetLinesAndTheirErrors) {
  std::string error;
  const auto cuts = ParseCutSheet("# faces\n1 2 3 1\n\n-\r\n 0 0 8 4 \n", &error);
  ASSERT_TRUE(cuts) << error;
  ASSERT_EQ(cuts->size(), 3u);
  EXPECT_EQ((*cuts)[0].x, 1u);
  EXPECT_EQ((*cuts)[0].width, 3u);
  EXPECT_EQ((*cuts)[1].width, 0u);  // the empty entry keeps its place
  EXPECT_EQ((*cuts)[2].height, 4u);
  for (const char* bad : {"1 2 3\n", "1 2 3 4 5\n", "-1 0 2 2\n", "a b c d\n"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(ParseCutSheet(std::string("0 0 1 1\n") + bad, &error));
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
  }
}

TEST(ImageCut, KeepsThePicturesIndexesAndRefusesWhatReachesOut) {
  std::string error;
  const auto record = CutRecord(Picture(), {5, 1, 3, 2}, &error);
  ASSERT_TRUE(record) << error;
  EXPECT_EQ(record->width, 3);
  EXPECT_EQ(record->height, 2);
  EXPECT_EQ(record->pixels, (std::vector<uint8_t>{113, 114, 115, 121, 122, 123}));
  EXPECT_TRUE(CutRecord(Picture(), {0, 0, 0, 0}, &error)->pixels.empty());
  EXPECT_FALSE(CutRecord(Picture(), {6, 0, 3, 1}, &error));
  EXPECT_NE(error.find("reaches past the 8x4 picture"), std::string::npos) << error;
}

TEST(ImageCut, MapsAnyPngOntoThePalette) {
  test_support::TempFolder folder;
  const png::IndexedImage picture = Picture();
  // An RGB image: a colour of entry 10 exactly, one between entries, and one
  // that matches entry 0 but must not become transparent.
  png::RgbImage rgb{3, 1, {10, 245, 7, 21, 233, 7, 0, 255, 7}};
  ASSERT_TRUE(png::WriteRgb(folder.path() / "rgb.png", rgb));
  std::string error;
  const auto mapped = MapOntoPalette(folder.path() / "rgb.png", picture.palette, &error);
  ASSERT_TRUE(mapped) << error;
  EXPECT_EQ(mapped->record.pixels, (std::vector<uint8_t>{10, 21, 1}));
  EXPECT_NEAR(mapped->worst_distance, 1.414, 0.01);  // entry 0's colour went to entry 1
  EXPECT_EQ(mapped->worst_x, 2u);

  // An indexed image of another palette: its index 0 stays transparent.
  png::IndexedImage other{2, 1, {0, 1}, {{9, 9, 9}, {50, 205, 7}}};
  ASSERT_TRUE(png::WriteIndexed(folder.path() / "other.png", other));
  const auto remapped = MapOntoPalette(folder.path() / "other.png", picture.palette, &error);
  ASSERT_TRUE(remapped) << error;
  EXPECT_EQ(remapped->record.pixels, (std::vector<uint8_t>{0, 50}));
  EXPECT_EQ(remapped->worst_distance, 0);
}

}  // namespace
}  // namespace introkit
