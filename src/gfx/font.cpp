/*
 * Loads one image per character code from a bank member into heap blocks and draws text with them.
 * LoadFont stores paragraph numbers in GlyphTable; Glyph turns such a number into an ImageRef that
 * DrawOnce passes to the blit.
 */
#include "gfx/font.h"

#include "bank/bank.h"
#include "gfx/display.h"
#include "gfx/image_set.h"
#include "platform/machine.h"
#include "runtime/runtime.h"

namespace gfx {

namespace {
constexpr uint32_t kParagraph = 16;
constexpr uint8_t kSinglePageCard = 2;
}  // namespace

void Font::LoadFont(std::string_view name) {
  ClearGlyphTable();
  bank_.OpenMember(name);
  size_t i = 0;
  while (!bank_.MemberEof() && i < GlyphTable.size()) {
    const uint16_t size = PeekImageRecordSize(bank_);
    // A glyph is known by a 16-bit paragraph number, so its block has to start on a 16-byte
    // boundary: paragraph 0x2000 is linear 0x20000.
    if (!runtime_.heap.TryAllocParagraphs(GlyphTable[i], size)) {
      runtime_.ExitWithMessage("error allocating memory for frames", runtime::kFatalExit);
    }
    bank_.ReadMember(runtime_.machine.memory().Bytes(uint32_t{GlyphTable[i]} * kParagraph, size));
    ++i;
  }
  bank_.CloseMember();
}

ImageRef Font::Glyph(uint8_t code) const {
  const uint16_t paragraph = GlyphTable[code];
  if (paragraph == 0) return {};
  // The capacity comes from the heap's block, not the record's own sizes, so the blit can cut a
  // record that promises too much.
  return ImageRef{uint32_t{paragraph} * kParagraph, runtime_.heap.ParagraphBlockBytes(paragraph)};
}

uint16_t Font::GlyphWidth(uint8_t code) const {
  const ImageRef glyph = Glyph(code);
  return glyph.empty() ? 0 : runtime_.machine.memory().Read16(glyph.linear);
}

uint16_t Font::GlyphHeight(uint8_t code) const {
  const ImageRef glyph = Glyph(code);
  return glyph.empty() ? 0 : runtime_.machine.memory().Read16(glyph.linear + 2);
}

void Font::DrawOnce(int16_t x, int16_t y, std::string_view text) {
  int16_t cx = x;
  for (char c : text) {
    const uint8_t code = static_cast<uint8_t>(c);
    const ImageRef glyph = Glyph(code);
    if (glyph.empty()) continue;
    images_.BlitToScreen(glyph, display_.Screen(), cx, y);
    // One blank column separates glyphs: widths 5 and 7 from x 10 put the second at 16 and the
    // next at 24.
    cx = static_cast<int16_t>(cx + GlyphWidth(code) + 1);
  }
}

void Font::DrawText(int16_t x, int16_t y, std::string_view text) {
  display_.SetWritePage(0);
  DrawOnce(x, y, text);
  if (runtime_.config.VideoCard() == kSinglePageCard) return;
  display_.SetWritePage(1);
  DrawOnce(x, y, text);
}

}  // namespace gfx
