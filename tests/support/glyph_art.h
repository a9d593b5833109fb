// A glyph record drawn as text for the font tests: '.' clear, '#' the ink
// (254), 's' the shadow (253), '?' any other colour; one line a row.
#pragma once

#include <cstdint>
#include <string>

#include "images/image_records.h"

namespace test_support {

inline std::string GlyphArt(const introkit::ImageRecord& record) {
  std::string out;
  for (size_t y = 0; y < record.height; ++y) {
    for (size_t x = 0; x < record.width; ++x) {
      const uint8_t p = record.pixels[y * record.width + x];
      out += p == 0 ? '.' : p == 254 ? '#' : p == 253 ? 's' : '?';
    }
    out += '\n';
  }
  return out;
}

}  // namespace test_support
