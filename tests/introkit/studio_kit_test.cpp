// The toolkit as the studio page uses it: a bank opened and packed again
// keeps its members, a script member set in memory is what the checker
// reads, and pictures from RGBA take their own colours or are refused with
// the file's name.
#include "studio/studio_kit.h"

#include <gtest/gtest.h>

#include "images/image_records.h"
#include "pcx/pcx_file.h"
#include "studio/studio_preview.h"

namespace introkit::studio {
namespace {

using Bytes = std::vector<uint8_t>;

// Drives StudioKit and its preview functions without a page around them. A kit gets its members
// from OpenBank or SetMember, and Pack, Check and ScriptPalette then work from what it holds in
// memory, so a test sets the members first. PcxFromRgba and PreviewMember stand apart from the kit
// and take bytes directly; on failure the first also explains itself in an error string, while the
// second just gives an empty optional.
Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Every pixel gets alpha 0x80, so the colour test below also shows that a half-transparent pixel
// keeps its full colour.
Bytes Rgba(std::initializer_list<png::Rgb> pixels) {
  Bytes rgba;
  for (const png::Rgb& p : pixels) rgba.insert(rgba.end(), {p[0], p[1], p[2], 0x80});
  return rgba;
}

TEST(StudioKit, ABankOpenedAndPackedAgainHoldsTheSameMembersInOrder) {
  const PackMember members[] = {{"INTRO.DLG", Text("P1\n-EOT-\n")}, {"A.PCX", Bytes(300, 7)}};
  StudioKit kit;
  EXPECT_TRUE(kit.OpenBank(BuildBank(members, PackOptions{})).empty());
  StudioKit again;
  // Goes through a second kit, so the members compared below come from the packed bytes and not
  // from what the first kit still holds.
  EXPECT_TRUE(again.OpenBank(kit.Pack()).empty());
  ASSERT_EQ(again.members().size(), 2u);
  EXPECT_EQ(again.members()[0].name, "INTRO.DLG");
  EXPECT_EQ(again.members()[0].bytes, Text("P1\n-EOT-\n"));
  EXPECT_EQ(again.members()[1].name, "A.PCX");
  EXPECT_EQ(again.members()[1].bytes, Bytes(300, 7));
}

TEST(StudioKit, SetMemberReplacesByNameInAnyCaseAddsNewOnesLastAndRefusesBadNames) {
  StudioKit kit;
  EXPECT_EQ(kit.SetMember("intro.dlg", Text("P1\n")), std::nullopt);
  EXPECT_EQ(kit.SetMember("b.pcx", Bytes{1}), std::nullopt);
  // A third spelling of the first name. It must replace the bytes and keep the member's place
  // ahead of B.PCX, leaving two members.
  EXPECT_EQ(kit.SetMember("INTRO.dlg", Text("P2\n")), std::nullopt);
  ASSERT_EQ(kit.members().size(), 2u);
  EXPECT_EQ(kit.members()[0].name, "INTRO.DLG");
  EXPECT_EQ(kit.members()[0].bytes, Text("P2\n"));
  EXPECT_EQ(kit.members()[1].name, "B.PCX");
  EXPECT_NE(kit.SetMember("A-NAME-FAR-TOO-LONG.PCX", Bytes{1}), std::nullopt);
  // A refused name must leave the list as it was.
  EXPECT_EQ(kit.members().size(), 2u);
}

TEST(StudioKit, TheCheckReadsTheScriptInMemoryAndNamesItsLines) {
  StudioKit kit;
  kit.SetMember("INTRO.DLG", Text("P1\nS[nothere.pcx ]\n-EOT-\n"));
  const CheckResult result = kit.Check();
  ASSERT_FALSE(result.findings.empty());
  // Searches by line because the kit holds nothing but the script, and findings about other absent
  // members may come before this one.
  const auto missing = std::find_if(result.findings.begin(), result.findings.end(),
                                    [](const Finding& f) { return f.line == 2; });
  ASSERT_NE(missing, result.findings.end());
  EXPECT_EQ(missing->file, "intro.dlg");
  EXPECT_EQ(missing->severity, Finding::Severity::kError);
  EXPECT_NE(missing->text.find("\"nothere.pcx\""), std::string::npos) << missing->text;
  for (const Finding& f : result.findings) EXPECT_EQ(f.file, f.line ? "intro.dlg" : "intro.-0");
}

TEST(StudioKit, AnRgbaPictureTakesItsColoursInTheOrderTheyFirstAppear) {
  std::string error;
  const auto pcx =
      PcxFromRgba("two.png", 3, 1, Rgba({{0xFC, 0, 0}, {0, 0xFC, 0}, {0xFC, 0, 0}}), &error);
  ASSERT_TRUE(pcx) << error;
  const auto image = DecodePcx(*pcx, PcxGeometry::kFullScreen, &error);
  ASSERT_TRUE(image) << error;
  EXPECT_EQ(image->pixels, (Bytes{0, 1, 0}));
  // (shown as the DAC shows the 6-bit 63: 255)
  EXPECT_EQ(image->palette[0], (png::Rgb{0xFF, 0, 0}));
  EXPECT_EQ(image->palette[1], (png::Rgb{0, 0xFF, 0}));
}

TEST(StudioKit, PicturesThePcxWriterCannotTakeAreRefusedNamingTheFile) {
  Bytes many;
  // The low byte goes to red and the high byte to green, so number 256 becomes (0, 1, 0) and
  // differs from number 0. That makes 257 distinct colours, one more than a palette holds.
  for (uint32_t i = 0; i < 257; ++i)
    many.insert(many.end(), {static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8), 0, 255});
  const struct {
    const char* name;
    uint32_t width, height;
    Bytes rgba;
  } cases[] = {
      {"257 colours", 257, 1, many},
      {"wider than the screen", 321, 1, Bytes(321 * 4, 0)},
      {"pixels missing", 2, 2, Bytes(3 * 4, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(PcxFromRgba("drop.png", c.width, c.height, c.rgba, &error));
    EXPECT_EQ(error.rfind("drop.png: ", 0), 0u) << error;
  }
}

TEST(StudioPreview, AnImageSetIsShownInTheColoursOfTheScriptsFirstPicture) {
  // The script's first S line names the picture whose palette maps entry 5
  // to pure blue.
  png::IndexedImage picture{1, 1, Bytes{0}, std::vector<png::Rgb>(256, png::Rgb{0, 0, 0})};
  picture.palette[5] = {0, 0, 0xFC};
  std::string error;
  const auto pcx = EncodePcx(picture, &error);
  ASSERT_TRUE(pcx) << error;
  StudioKit kit;
  kit.SetMember("INTRO.DLG", Text("'comment\nS[blue.pcx    ]\n-EOT-\n"));
  kit.SetMember("BLUE.PCX", *pcx);
  // Entry 5 appears in both records, so blue pixels prove that the palette came from BLUE.PCX.
  const ImageRecord records[] = {{2, 1, Bytes{5, 0}}, {1, 2, Bytes{5, 5}}};
  const Bytes set = EncodeRecords(records);
  const auto preview = PreviewMember("FACES.ICO", set, ScriptPalette(kit), std::nullopt);
  ASSERT_TRUE(preview);
  EXPECT_EQ(preview->note, "2 images");
  EXPECT_EQ(preview->width, 160u);
  // The height of the taller record, the second.
  EXPECT_EQ(preview->height, 2u);
  // The first record at x 0, the second a pixel after it, at x 3.
  const auto pixel = [&](uint32_t x, uint32_t y) {
    // Four bytes a pixel, row by row: (3, 1) starts at (160 + 3) * 4 = 652.
    const size_t at = (size_t{y} * preview->width + x) * 4;
    return Bytes(preview->rgba.begin() + at, preview->rgba.begin() + at + 4);
  };
  EXPECT_EQ(pixel(0, 0), (Bytes{0, 0, 0xFF, 0xFF}));
  EXPECT_EQ(pixel(1, 0), (Bytes{0, 0, 0, 0xFF}));
  // The lower pixel of the second record, which shows that its rows run downwards from the top of
  // the preview.
  EXPECT_EQ(pixel(3, 1), (Bytes{0, 0, 0xFF, 0xFF}));
}

TEST(StudioPreview, MembersWithoutAPreviewGiveNone) {
  // A script has no picture to show, while the two members below have a known extension but
  // contents that cannot be read; the caller gets the same empty result.
  EXPECT_FALSE(PreviewMember("INTRO.DLG", Text("P1\n"), {}, std::nullopt));
  EXPECT_FALSE(PreviewMember("BROKEN.PCX", Bytes(10, 0), {}, std::nullopt));
  EXPECT_FALSE(PreviewMember("BROKEN.4MD", Bytes(10, 0), {}, std::nullopt));
}

}  // namespace
}  // namespace introkit::studio
