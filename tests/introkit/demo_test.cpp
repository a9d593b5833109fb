// The demo intro's members: the rules the player's format imposes on each,
// and what the generated pictures must give a viewer.
#include "demo/demo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

#include "demo/faces.h"
#include "introkit/kit_test.h"

namespace introkit::demo {
namespace {

// Draws a record as the player's blit does: colour 0 leaves the picture.
void Blit(std::vector<uint8_t>& screen, const ImageRecord& image, int x, int y) {
  for (int row = 0; row < image.height; ++row) {
    for (int column = 0; column < image.width; ++column) {
      const uint8_t pixel = image.pixels[size_t(row) * image.width + column];
      if (pixel != 0) screen[size_t(y + row) * 320 + x + column] = pixel;
    }
  }
}

TEST(DemoFont, HoldsEveryCodeUpToTheTildeWithLowCodesEmpty) {
  const auto glyphs = FontGlyphs();
  ASSERT_EQ(glyphs.size(), 127u);  // codes 0 to 126, so that record k is code k
  for (size_t code = 0; code < 32; ++code) {
    EXPECT_EQ(glyphs[code].width, 1) << code;
    EXPECT_EQ(glyphs[code].pixels, std::vector<uint8_t>{0}) << code;
  }
}

TEST(DemoFont, PrintableGlyphsAreInkWithAShadowAndShareOneHeight) {
  const auto glyphs = FontGlyphs();
  for (size_t code = 33; code < glyphs.size(); ++code) {
    const auto& pixels = glyphs[code].pixels;
    const std::set<uint8_t> colours(pixels.begin(), pixels.end());
    EXPECT_EQ(colours, (std::set<uint8_t>{0, 253, 254})) << "code " << code;
    // One height for all: the panel's wrap then steps by the same 12 rows.
    EXPECT_EQ(glyphs[code].height, 10) << "code " << code;
  }
  EXPECT_EQ(glyphs[' '].height, 10);
}

TEST(DemoFont, NarrowAndWideLettersDiffer) {
  const auto glyphs = FontGlyphs();
  EXPECT_LT(glyphs['i'].width, glyphs['m'].width);
  EXPECT_LT(glyphs['l'].width, glyphs['W'].width);
}

TEST(DemoPictures, LeaveTheDialoguePanelBlack) {
  for (const auto& picture : {BridgePicture(), EarthPicture()}) {
    for (size_t offset = 145 * 320; offset < 200 * 320; ++offset)
      ASSERT_EQ(picture.pixels[offset], 0) << "at row " << offset / 320;
  }
}

TEST(DemoPictures, StarbaseUsesMostOfThePalette) {
  const auto picture = StarbasePicture();
  const std::set<uint8_t> colours(picture.pixels.begin(), picture.pixels.end());
  EXPECT_GE(colours.size(), 160u);
}

TEST(DemoPictures, TextColoursAreNotUsedInPictures) {
  // Entries 253 and 254 take each speaker's colours while the picture shows.
  for (const auto& picture : {StarbasePicture(), BridgePicture(), EarthPicture(), ScanPicture()}) {
    EXPECT_EQ(std::count(picture.pixels.begin(), picture.pixels.end(), 253), 0);
    EXPECT_EQ(std::count(picture.pixels.begin(), picture.pixels.end(), 254), 0);
  }
}

TEST(DemoFaces, HoldBothSpeakersEyesAndMouthsInTheirEntries) {
  const auto faces = FaceImages();
  ASSERT_EQ(faces.size(), 18u);
  // Entries 0-2 and 10-12 are eye frames of one size, 3-9 and 13-17 mouths.
  for (size_t k : {1, 2, 10, 11, 12}) EXPECT_EQ(faces[k].width, faces[0].width) << k;
  for (size_t k = 4; k <= 17; ++k) {
    if (k >= 10 && k <= 12) continue;
    EXPECT_EQ(faces[k].width, faces[3].width) << k;
  }
}

struct FacePlacement {
  const char* speaker;
  size_t eyes_open, mouth_rest;  // ImageSet entries
  int eyes_x, eyes_y, mouth_x, mouth_y;
};

class DemoFacesFit : public ::testing::TestWithParam<FacePlacement> {};

// Drawn where the panel draws them, the open eyes and the mouth at rest are
// the picture itself: the face images belong to these faces.
TEST_P(DemoFacesFit, OpenEyesAndRestingMouthMatchThePicture) {
  const FacePlacement& p = GetParam();
  const auto picture = BridgePicture();
  const auto faces = FaceImages();
  std::vector<uint8_t> screen = picture.pixels;
  Blit(screen, faces[p.eyes_open], p.eyes_x, p.eyes_y);
  Blit(screen, faces[p.mouth_rest], p.mouth_x, p.mouth_y);
  EXPECT_EQ(screen, picture.pixels);
}

// Every shape covers every other, so the mouth at rest after any shape (and
// the open eyes after any blink frame) restore the face exactly.
TEST_P(DemoFacesFit, EachShapeIsUndoneByTheRestingOne) {
  const FacePlacement& p = GetParam();
  const auto picture = BridgePicture();
  const auto faces = FaceImages();
  const size_t mouths = p.mouth_rest == 3 ? 7 : 5;
  for (size_t shape = 0; shape < mouths; ++shape) {
    std::vector<uint8_t> screen = picture.pixels;
    Blit(screen, faces[p.mouth_rest + shape], p.mouth_x, p.mouth_y);
    if (shape > 0) {
      EXPECT_NE(screen, picture.pixels) << p.speaker << " shape " << shape + 1;
    }
    Blit(screen, faces[p.mouth_rest], p.mouth_x, p.mouth_y);
    EXPECT_EQ(screen, picture.pixels) << p.speaker << " shape " << shape + 1;
  }
  for (size_t frame = 1; frame < 3; ++frame) {
    std::vector<uint8_t> screen = picture.pixels;
    Blit(screen, faces[p.eyes_open + frame], p.eyes_x, p.eyes_y);
    EXPECT_NE(screen, picture.pixels) << p.speaker << " eye frame " << frame;
    Blit(screen, faces[p.eyes_open], p.eyes_x, p.eyes_y);
    EXPECT_EQ(screen, picture.pixels) << p.speaker << " eye frame " << frame;
  }
}

INSTANTIATE_TEST_SUITE_P(Speakers, DemoFacesFit,
                         ::testing::Values(FacePlacement{"A", 0, 3, 192, 55, 194, 84},
                                           FacePlacement{"B", 10, 13, 81, 51, 83, 76}),
                         [](const auto& info) {
                           return std::string("speaker_") + info.param.speaker;
                         });

std::vector<std::string> ScriptLines() {
  std::vector<std::string> lines;
  std::istringstream in(Script());
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(DemoScript, EveryLineEndsWithALineFeedAndTheEndMarkerIsLast) {
  const std::string script = Script();
  ASSERT_FALSE(script.empty());
  EXPECT_EQ(script.back(), '\n');
  EXPECT_EQ(script.find('\r'), std::string::npos);
  EXPECT_EQ(ScriptLines().back(), "-EOT-");
}

TEST(DemoScript, FitsTheStoreAndTheLineLength) {
  const auto lines = ScriptLines();
  EXPECT_GE(lines.size(), 30u);
  EXPECT_LE(lines.size(), 70u);
  for (const std::string& line : lines) {
    EXPECT_FALSE(line.empty());
    EXPECT_LE(line.size(), 121u) << line;
  }
}

TEST(DemoScript, UsesEveryCommand) {
  std::set<char> commands;
  for (const std::string& line : ScriptLines()) commands.insert(line[0]);
  for (char command : std::string("SCAP-*+/}=LI'"))
    EXPECT_TRUE(commands.count(command)) << "no " << command << " line";
}

// A picture, animation or face drawn on the hidden page would not be seen:
// narration, speaker C and the lines without lip-sync leave page 1 selected
// for drawing, a show-picture line and a lip-synced line page 0.
TEST(DemoScript, DrawsOnlyOnTheShownPage) {
  bool shown_page = false;  // the built-in opening ends with a narration and a pause
  char speaker = 0;
  for (const std::string& line : ScriptLines()) {
    const std::string text = line.substr(1);
    const bool letters = std::any_of(text.begin(), text.end(), ::isalpha);
    switch (line[0]) {
      case 'S':
        shown_page = true;
        break;
      case '-':
      case '+':
        speaker = line[0];
        shown_page = letters;
        break;
      case '*':
      case '/':
      case '}':
      case '=':
        speaker = line[0];
        shown_page = false;
        break;
      case 'L':
        if (letters && (speaker == '-' || speaker == '*' || speaker == '+' || speaker == '/'))
          shown_page = true;
        break;
      case 'C':
      case 'A':
      case 'I':
        EXPECT_TRUE(shown_page) << line;
        break;
    }
  }
}

TEST(DemoScript, NamesOnlyMembersOfTheBank) {
  std::set<std::string> names;
  for (const PackMember& member : Members()) names.insert(member.name);
  for (const std::string& line : ScriptLines()) {
    std::string field;
    if (line[0] == 'S' || line[0] == 'A') field = line.substr(2, 12);
    if (line[0] == 'C') field = line.substr(10, 12);
    if (field.empty()) continue;
    field.erase(field.find_last_not_of(' ') + 1);
    std::transform(field.begin(), field.end(), field.begin(), ::toupper);
    EXPECT_TRUE(names.count(field)) << line;
  }
}

TEST(DemoConfiguration, SoundBlasterColourArrowKeysCtrlAndAlt) {
  const runtime::Config config = Configuration();
  EXPECT_EQ(config.SoundDevice(), 2);
  EXPECT_EQ(config.GreyPalette(), 0);
  EXPECT_EQ(config.MusicOff(), 0);
  EXPECT_EQ(config.SbPort(), 0x220);
  EXPECT_EQ(config.SbIrq(), 7);
  EXPECT_EQ(config.VideoCard(), 0);
  const uint8_t keys[] = {0x4B, 0x4D, 0x48, 0x50, 0x1D, 0x38};
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(config.ControlKey(i), keys[i]) << i;
}

TEST(DemoMembers, AreTheSameOnEveryGeneration) {
  const auto first = Members(), second = Members();
  ASSERT_EQ(first.size(), second.size());
  for (size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(first[i].name, second[i].name);
    EXPECT_TRUE(first[i].data == second[i].data) << first[i].name;
  }
}

TEST(DemoCanvas, IntegerSquareRoot) {
  const std::pair<uint64_t, uint32_t> cases[] = {
      {0, 0},        {1, 1},        {3, 1},
      {4, 2},        {15, 3},       {16, 4},
      {144400, 380}, {144399, 379}, {uint64_t{1} << 62, uint32_t{1} << 31}};
  for (const auto& [n, root] : cases) EXPECT_EQ(IntSqrt(n), root) << n;
}

TEST(DemoCanvas, DitheringSpreadsALevelOverTheRampSteps) {
  // A level halfway between entries 10 and 11 picks each on half the pixels.
  int upper = 0;
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) upper += Canvas::Dithered(10, 4, 8, x, y) == 11;
  }
  EXPECT_EQ(upper, 8);
  EXPECT_EQ(Canvas::Dithered(10, 4, -50, 0, 0), 10);  // clamped to the ramp
  EXPECT_EQ(Canvas::Dithered(10, 4, 999, 3, 3), 13);
}

}  // namespace
}  // namespace introkit::demo

namespace introkit::demo {
namespace {

TEST(DemoCommand, WritesTheBankAndBothFilesIntoANewFolder) {
  test_support::TempFolder folder;
  const auto result = test::Kit(folder, {"demo", "made/here"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_TRUE(folder.Exists("made/here/intro.-0"));
  EXPECT_EQ(folder.Read("made/here/TOVAK.CFG").size(), 53u);
  EXPECT_EQ(folder.Read("made/here/TOVAK.TOP").size(), 100u);
}

TEST(DemoCommand, AFolderThatCannotBeMadeIsReported) {
  test_support::TempFolder folder;
  folder.Write("file", "not a folder");
  const auto result = test::Kit(folder, {"demo", "file/demo"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_NE(result.err.find("file/demo"), std::string::npos) << result.err;
}

}  // namespace
}  // namespace introkit::demo
