// The image record (a width word, a height word, then the pixels row after
// row, colour 0 transparent) and the clipped transparent blit.
#pragma once

#include <cstdint>
#include <span>

namespace platform {
class ConventionalMemory;
}

namespace gfx {

inline constexpr uint32_t kImageHeaderBytes = 4;

// An image in a heap block: where it starts and how many bytes of the block
// are its own, so that a record whose sizes promise more pixels than its
// block holds is never read past the block.
struct ImageRef {
  uint32_t linear = 0;    // 0: no image
  uint32_t capacity = 0;  // bytes from `linear` to the block's end
  bool empty() const { return linear == 0; }
};

// Draws the image with its top-left pixel at (x, y) of a target of
// target_width x target_height bytes; pixels of colour 0 leave the target
// unchanged; what falls outside the target is cut. All clipping is settled
// before the pixel loop.
void BlitImage(const platform::ConventionalMemory& memory, ImageRef image,
               std::span<uint8_t> target, int16_t x, int16_t y, int16_t target_width,
               int16_t target_height);

}  // namespace gfx
