// Pictures whose header claims far more than their data: past the member's
// end the read buffer replays its old contents, for one buffer and no more,
// so that no header, however large, keeps the decoders busy.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "bank/implode/implode.h"
#include "gfx/pcx.h"
#include "gfx_fixture.h"
#include "support/bank_builder.h"

namespace {

using gfx_test::GfxFixture;
using test_support::PcxHeader;

constexpr uint8_t kUntouched = 0xEE;

// 10 pixels of colour 5, then a palette of 768 bytes of 7: 778 data bytes.
std::vector<uint8_t> ShortPicture(uint16_t last_column, uint16_t last_row, uint16_t width,
                                  uint16_t height) {
  auto member = PcxHeader(last_column, last_row, width, height);
  member.insert(member.end(), 10, 5);
  member.insert(member.end(), 768, 7);
  return member;
}

// What both decoders draw from offset 0 of a row as wide as 65535 pixels:
// the 778 data bytes, the rest of the first 2048-byte buffer as it was
// (zero), then one replay of the buffer, the 778 bytes again; 2826 in all.
void ExpectOneBufferOfReplay(std::span<const uint8_t> pixels) {
  for (size_t i = 0; i < 10; ++i) ASSERT_EQ(pixels[i], 5) << i;
  for (size_t i = 10; i < 778; ++i) ASSERT_EQ(pixels[i], 7) << i;
  for (size_t i = 778; i < 2048; ++i) ASSERT_EQ(pixels[i], 0) << i;
  for (size_t i = 2048; i < 2058; ++i) ASSERT_EQ(pixels[i], 5) << i;
  for (size_t i = 2058; i < 2826; ++i) ASSERT_EQ(pixels[i], 7) << i;
  for (size_t i = 2826; i < 64000; ++i) ASSERT_EQ(pixels[i], kUntouched) << i;
}

TEST(PcxBounds, DecodingStopsOneBufferAfterTheMembersData) {
  // The largest sizes: without the bound, 200 or 65536 rows of 65535 pixels
  // each would be decoded from the replayed buffer.
  GfxFixture f;
  f.Install({{"WIDE.PCX", ShortPicture(65534, 65535, 65535, 200)}});
  std::vector<uint8_t> target(64000, kUntouched);
  f.graphics().pictures.LoadPcxPicture("wide.pcx", target);
  ExpectOneBufferOfReplay(target);

  GfxFixture g;
  g.Install({{"WIDE.PCX", ShortPicture(65534, 65535, 65535, 200)}});
  g.FillPage(0, kUntouched);
  g.graphics().pictures.DrawPcxAt(0, 0, "wide.pcx");
  ExpectOneBufferOfReplay(g.Page(0).first(64000));
}

TEST(PcxBounds, ExpandedSizeNearItsLeastValueWrapsThePalettePosition) {
  // A header's size below zero keeps nothing of the member, and
  // MemberSize - 768 wraps round to about 2 GiB, where nothing can be read:
  // the palette copies keep what they held, and the size words of the empty
  // member read as 0, so nothing is drawn.
  GfxFixture f;
  f.folder.Write("intro.-0",
                 test_support::BankEntry("ODD.PCX", implode::Implode(ShortPicture(9, 0, 10, 1), {}),
                                         INT32_MIN + 100));
  f.system->bank.InitBank();
  f.system->bank.BankName = "intro.-0";
  std::vector<uint8_t> target(64000, kUntouched);
  f.graphics().pictures.LoadPcxPicture("odd.pcx", target);
  EXPECT_EQ(f.graphics().palettes.LoadedPalette, gfx::Palette{});
  EXPECT_EQ(f.system->bank.MemberSize(), INT32_MIN + 100);
  EXPECT_EQ(std::count(target.begin(), target.end(), kUntouched), 64000);
}

}  // namespace
