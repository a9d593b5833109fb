// The table of images loaded from an image-set member (the speaker faces).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "gfx/image.h"

namespace bank {
class Bank;
}
namespace runtime {
class Runtime;
}

namespace gfx {

inline constexpr size_t kImageSetEntries = 101;

class ImageSet {
 public:
  ImageSet(runtime::Runtime& runtime, bank::Bank& bank) : runtime_(runtime), bank_(bank) {}

  void ClearImageSet() { entries_.fill({}); }
  // Loads the member's images into entries 0, 1, 2, ...; a member with more
  // images than the table holds stops filling at entry 100.
  void LoadImageSet(std::string_view name);

  ImageRef entry(size_t index) const {
    return index < entries_.size() ? entries_[index] : ImageRef{};
  }

  // The blit onto a target of BlitTargetWidth x BlitTargetHeight bytes.
  void BlitImage(ImageRef image, std::span<uint8_t> target, int16_t x, int16_t y) const;
  // The same, with the target fixed at 320 x 200.
  void BlitToScreen(ImageRef image, std::span<uint8_t> target, int16_t x, int16_t y) const;

  int16_t BlitTargetWidth = 320;
  int16_t BlitTargetHeight = 200;

 private:
  runtime::Runtime& runtime_;
  bank::Bank& bank_;
  std::array<ImageRef, kImageSetEntries> entries_{};
};

// The size of the image record at the read position (width x height + 4, in
// 16 bits as the loaders reserve it), read from its width and height words;
// the position steps back to the record's start.
uint16_t PeekImageRecordSize(bank::Bank& bank);

}  // namespace gfx
