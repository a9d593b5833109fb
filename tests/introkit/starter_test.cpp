// The starter folder's placeholders: each converts back into the demo's own
// member, and its script teaches every command.
#include "project/starter.h"

#include <gtest/gtest.h>

#include <set>

#include "font/bdf_font.h"
#include "demo/demo.h"
#include "images/image_cut.h"

namespace introkit::project {
namespace {

// Takes the demo's font and faces out to their editable forms, reads them back with the toolkit's
// own parsers, and requires the same records at the end. SameRecords does that comparison by size
// and pixels, checking the counts first so that it never indexes past the shorter list. The script
// has no such way back, so it is split into lines and searched for its commands and comments.
bool SameRecords(const std::vector<ImageRecord>& a, const std::vector<ImageRecord>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].width != b[i].width || a[i].height != b[i].height || a[i].pixels != b[i].pixels)
      return false;
  }
  return true;
}

TEST(Starter, TheFontAsBdfRendersWithItsShadowIntoTheDemosGlyphs) {
  const std::vector<ImageRecord> glyphs = demo::FontGlyphs();
  std::string error;
  const auto font = ParseBdf(FontAsBdf(glyphs), &error);
  ASSERT_TRUE(font) << error;
  const auto rendered = RenderBdf(*font, /*shadow=*/true, &error);
  ASSERT_TRUE(rendered) << error;
  EXPECT_TRUE(SameRecords(*rendered, glyphs));
  // The space keeps its advance: three pixels with nothing drawn.
  ASSERT_GT(rendered->size(), 32u);
  EXPECT_EQ((*rendered)[32].width, 3);
}

TEST(Starter, TheFaceSheetCutsBackIntoTheDemosFaces) {
  const std::vector<ImageRecord> faces = demo::FaceImages();
  // The bridge picture's palette gives the sheet its colours; the comparison at the end is of the
  // records' pixel values.
  const FaceSheet sheet = MakeFaceSheet(faces, demo::BridgePicture().palette);
  std::string error;
  const auto cuts = ParseCutSheet(sheet.cuts, &error);
  ASSERT_TRUE(cuts) << error;
  std::vector<ImageRecord> cut;
  for (const CutRectangle& rectangle : *cuts) {
    auto record = CutRecord(sheet.sheet, rectangle, &error);
    ASSERT_TRUE(record) << error;
    cut.push_back(*record);
  }
  EXPECT_EQ(cut.size(), 18u);
  EXPECT_TRUE(SameRecords(cut, faces));
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  // Only text closed by a line feed becomes a line: "A\nB\n" gives A and B and leaves start at 4,
  // the size. Text after the last line feed would be dropped, which the check below catches.
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  EXPECT_EQ(start, text.size()) << "the last line has no line feed";
  return lines;
}

TEST(Starter, TheScriptUsesEveryCommandEachAfterAComment) {
  const std::vector<std::string> lines = Lines(StarterScript());
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "-EOT-");
  EXPECT_LE(lines.size(), 70u);
  EXPECT_EQ(StarterScript().find('\r'), std::string::npos);
  // insert reports true only for a character not seen before, so a comment counts at a command's
  // first use and not at a later one. An empty line is taken as a space, and reading [0] of an
  // empty previous line is defined and gives a zero character.
  std::set<char> used, explained;
  for (size_t i = 0; i < lines.size(); ++i) {
    const char command = lines[i].empty() ? ' ' : lines[i][0];
    if (command == '\'') continue;
    // A command seen for the first time comes right after a comment on it.
    if (used.insert(command).second && i > 0 && lines[i - 1][0] == '\'') explained.insert(command);
  }
  for (char command : std::string("SCAP-*+/}=LI"))
    EXPECT_TRUE(explained.count(command)) << command << " is not used after a comment on it";
}

}  // namespace
}  // namespace introkit::project
