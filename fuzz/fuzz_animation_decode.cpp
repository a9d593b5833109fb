// Fuzzes the animation decoders on their own: the input as a key frame
// (pixels and palette) and as a buffer of delta records, each onto a screen
// of exactly 64000 bytes on the heap, so that the sanitizer sees any read
// past the input and any write past the screen (in the player, both lie in
// the model PC's memory, where it would not). The delta records always end
// within the input or at the last pixel.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "gfx/animation_decode.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  static std::vector<uint8_t> screen(64000);  // one for every input
  std::fill(screen.begin(), screen.end(), uint8_t{0xA5});
  gfx::DecodeKeyFramePixels(bytes, screen);
  const gfx::DeltaEnd end = gfx::ApplyDeltaRecords(bytes, screen);
  Check(end.read_index <= size);
  Check(end.ran_out || end.position >= gfx::kLastPixel);
  if (size >= 768) gfx::KeyFramePalette(bytes);
  return 0;
}
