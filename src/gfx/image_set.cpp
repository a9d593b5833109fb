/*
 * Reads an image-set member record by record into heap blocks and offers two blits that differ in
 * their target size. PeekImageRecordSize gives a record's size before the block for it is
 * reserved.
 */
#include "gfx/image_set.h"

#include <string>

#include "bank/bank.h"
#include "gfx/screen.h"
#include "platform/machine.h"
#include "runtime/runtime.h"

namespace gfx {

uint16_t PeekImageRecordSize(bank::Bank& bank) {
  std::array<uint8_t, 2> word{};
  bank.ReadMember(word);
  const uint16_t width = static_cast<uint16_t>(word[0] | (word[1] << 8));
  // Cleared so that a read cut short by the member's end does not pass the width's bytes off as
  // the height.
  word = {};
  bank.ReadMember(word);
  const uint16_t height = static_cast<uint16_t>(word[0] | (word[1] << 8));
  bank.SkipMember(-4);
  // The cast drops the upper bits: 320 x 205 + 4 is 65604 and becomes 68.
  return static_cast<uint16_t>(uint32_t{width} * height + kImageHeaderBytes);
}

void ImageSet::LoadImageSet(std::string_view name) {
  bank_.OpenMember(name);
  size_t k = 0;
  while (!bank_.MemberEof() && k < entries_.size()) {
    const uint16_t size = PeekImageRecordSize(bank_);
    if (runtime_.heap.MaxAvail() < uint32_t{size}) {
      runtime_.ExitWithMessage("error allocating memory:" + std::string(name), runtime::kFatalExit);
    }
    const uint32_t block = runtime_.heap.GetMem(size);
    // The capacity is this reduced size, which lets the blit limit its rows to the bytes reserved.
    entries_[k] = ImageRef{block, size};
    bank_.ReadMember(runtime_.machine.memory().Bytes(block, size));
    ++k;
  }
  bank_.CloseMember();
}

void ImageSet::BlitImage(ImageRef image, std::span<uint8_t> target, int16_t x, int16_t y) const {
  gfx::BlitImage(runtime_.machine.memory(), image, target, x, y, BlitTargetWidth, BlitTargetHeight);
}

void ImageSet::BlitToScreen(ImageRef image, std::span<uint8_t> target, int16_t x, int16_t y) const {
  gfx::BlitImage(runtime_.machine.memory(), image, target, x, y, ScreenWidth, ScreenHeight);
}

}  // namespace gfx
