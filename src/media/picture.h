// An image of palette indices with its palette in 8-bit components: what
// the player shows, handed to the window, the page and screenshots.
#pragma once

#include <cstdint>
#include <span>

#include "media/png_file.h"

namespace media {

struct IndexedPicture {
  int width = 0, height = 0;
  std::span<const uint8_t> pixels;    // width x height
  std::span<const png::Rgb> palette;  // every index in pixels has an entry
};

}  // namespace media
