// Image records: writing them, and loading a member the way the player's
// loader does, including the members it gets wrong.
#include "images/image_records.h"

#include <gtest/gtest.h>

#include "images/image_commands.h"
#include "introkit/kit_test.h"
#include "preview.h"

namespace introkit {
namespace {

using test::Bytes;

Bytes Record(uint16_t width, uint16_t height, size_t pixels, uint8_t value = 9) {
  Bytes out = {static_cast<uint8_t>(width), static_cast<uint8_t>(width >> 8),
               static_cast<uint8_t>(height), static_cast<uint8_t>(height >> 8)};
  out.insert(out.end(), pixels, value);
  return out;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

TEST(ImageRecords, EncodeWritesSizesThenPixelsBackToBack) {
  const std::vector<ImageRecord> records = {{2, 1, {5, 6}}, {0x102, 1, Bytes(0x102, 7)}};
  const Bytes member = EncodeRecords(records);
  EXPECT_EQ(member, Concat({Bytes{2, 0, 1, 0, 5, 6}, Record(0x102, 1, 0x102, 7)}));
  const LoadedMember loaded = LoadRecords(member, kMaxImageSetEntries);
  ASSERT_EQ(loaded.records.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(loaded.records[i].record.pixels, records[i].pixels);
    EXPECT_FALSE(loaded.records[i].CutShort());
  }
  EXPECT_TRUE(LoadProblems(loaded, member.size(), kMaxImageSetEntries, "image").empty());
}

TEST(ImageRecords, RefusesRecordsThePlayerCannotHold) {
  struct Case {
    uint16_t width, height;
    bool ok;
  };
  for (const Case c : {Case{1, 1, true},
                       {65531, 1, true},
                       {181, 362, true},
                       {0, 5, false},
                       {5, 0, false},
                       {256, 256, false},
                       {65532, 1, false}}) {
    const ImageRecord record{c.width, c.height, Bytes(size_t{c.width} * c.height, 1)};
    EXPECT_EQ(!RecordProblem(record).has_value(), c.ok) << c.width << "x" << c.height;
  }
}

TEST(ImageRecords, LoadsMembersAsThePlayersLoaderDoes) {
  struct Case {
    const char* name;
    Bytes member;
    size_t max_entries;
    size_t count;         // entries made
    uint32_t last_rows;   // complete rows of the last entry
    size_t unread_from;   // where the loader stopped
    std::string problem;  // a part of the one message expected, "" for none
  };
  const Bytes three = Concat({Record(2, 2, 4), Record(3, 1, 3), Record(1, 1, 1)});
  const std::vector<Case> cases = {
      {"a full table", three, 2, 2, 1, 15, "ignores the 5 bytes from offset 15"},
      {"exactly full", three, 3, 3, 1, 20, ""},
      {"pixels past the end", Record(4, 4, 10), 101, 1, 2, 14, "runs past the end"},
      {"header past the end", Concat({Record(1, 1, 1), Bytes{3, 0}}), 101, 2, 0, 7,
       "runs past the end"},
      {"an empty member", {}, 101, 1, 0, 0, "member is empty"},
      // 256 x 256 + 4 is 4 in 16 bits: the loader reads the header alone and
      // the next record starts at the first pixel.
      {"size past 16 bits", Concat({Record(256, 256, 0), Record(1, 1, 1)}), 101, 2, 1, 9, "16-bit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LoadedMember loaded = LoadRecords(c.member, c.max_entries);
    ASSERT_EQ(loaded.records.size(), c.count);
    EXPECT_EQ(loaded.records.back().record.Rows(), c.last_rows);
    EXPECT_EQ(loaded.unread_from, c.unread_from);
    const auto problems = LoadProblems(loaded, c.member.size(), c.max_entries, "image");
    if (c.problem.empty()) {
      EXPECT_TRUE(problems.empty()) << problems.front();
    } else {
      ASSERT_EQ(problems.size(), 1u);
      EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
    }
  }
}

TEST(ContactSheet, ShowsEveryEntryUnderItsNumber) {
  std::vector<LoadedRecord> entries(12);
  for (size_t k = 0; k < entries.size(); ++k) {
    entries[k].record = ImageRecord{3, 2, Bytes(6, static_cast<uint8_t>(100 + k))};
  }
  const png::IndexedImage sheet = ContactSheet(entries, DefaultPreviewPalette());
  // Ten to a row: cells as wide as the widest of the picture (3) and label
  // "11" (7), as tall as a label, a blank row and the picture.
  EXPECT_EQ(sheet.width, 10u * (7 + 2) + 2);
  EXPECT_EQ(sheet.height, 2u * (5 + 1 + 2 + 2) + 2);
  auto at = [&](uint32_t x, uint32_t y) { return sheet.pixels[size_t{y} * sheet.width + x]; };
  // Entry 11 in the second row, second column: its picture, and its label
  // "11" (a "1" has only its middle pixel in the top row, the left one too
  // in the next).
  const uint32_t x = 2 + 9, y = 2 + 10;
  EXPECT_EQ(at(x, y + 6), 111);
  EXPECT_EQ(at(x + 2, y + 7), 111);
  EXPECT_EQ(at(x + 3, y + 6), 0);
  EXPECT_EQ(at(x + 1, y), 15);
  EXPECT_EQ(at(x + 2, y), 0);
  EXPECT_EQ(at(x + 5, y), 15);
  EXPECT_EQ(at(x + 4, y + 1), 15);
  EXPECT_EQ(sheet.palette, DefaultPreviewPalette());
}

TEST(PreviewPalette, IsTheVgaDefaultInEightBits) {
  const auto palette = DefaultPreviewPalette();
  ASSERT_EQ(palette.size(), 256u);
  EXPECT_EQ(palette[0], (png::Rgb{0, 0, 0}));
  EXPECT_EQ(palette[1], (png::Rgb{0, 0, 170}));  // 42 in six bits
  EXPECT_EQ(palette[15], (png::Rgb{255, 255, 255}));
  EXPECT_EQ(palette[255], (png::Rgb{0, 0, 0}));
}

}  // namespace
}  // namespace introkit
