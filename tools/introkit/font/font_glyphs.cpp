/*
 * Maps between a 16x16 sheet of cells and a list of glyph records, with the character code as the
 * index in both. GlyphsFromSheet measures how far the ink of each cell reaches and cuts the glyphs
 * out; GlyphSheet sizes a common cell and paints the records back into the grid.
 */
#include "font/font_glyphs.h"

#include <algorithm>

#include "pcx/pcx_file.h"
#include "preview.h"

namespace introkit {

namespace {
constexpr uint32_t kGrid = 16;
}

std::optional<std::vector<ImageRecord>> GlyphsFromSheet(const png::IndexedImage& sheet,
                                                        std::string* error) {
  if (sheet.width == 0 || sheet.height == 0 || sheet.width % kGrid != 0 ||
      sheet.height % kGrid != 0) {
    if (error) {
      *error = "sheet is " + std::to_string(sheet.width) + "x" + std::to_string(sheet.height) +
               "; both sides must be multiples of 16 (16x16 cells)";
    }
    return std::nullopt;
  }
  const uint32_t cell_width = sheet.width / kGrid, cell_height = sheet.height / kGrid;
  if (cell_width > 0xFFFF || cell_height > 0xFFFF) {
    if (error) *error = "cells larger than 65535 pixels a side cannot be records";
    return std::nullopt;
  }
  // On a 128x128 sheet the cells are 8x8, so code 65 is column 1 of row 4 and its cell starts at x
  // = 8, y = 32.
  auto pixel = [&](uint32_t code, uint32_t x, uint32_t y) {
    const uint32_t left = (code % kGrid) * cell_width, top = (code / kGrid) * cell_height;
    return sheet.pixels[size_t{top + y} * sheet.width + left + x];
  };
  std::vector<uint32_t> inked(kMaxGlyphs, 0);
  int last = -1;
  for (uint32_t code = 0; code < kMaxGlyphs; ++code) {
    for (uint32_t y = 0; y < cell_height; ++y) {
      // Starts at the width found so far, since only ink further right can change it. Ink at x = 2
      // and x = 5 gives a width of 6; blank columns on the left are kept.
      for (uint32_t x = inked[code]; x < cell_width; ++x) {
        if (pixel(code, x, y) != 0) inked[code] = x + 1;
      }
    }
    if (inked[code] > 0) last = static_cast<int>(code);
  }
  if (last < 0) {
    if (error) *error = "no cell has ink (a pixel other than colour 0)";
    return std::nullopt;
  }
  std::vector<ImageRecord> glyphs;
  for (uint32_t code = 0; code <= static_cast<uint32_t>(last); ++code) {
    // A code must keep its place in the list, so an empty cell gets a blank record instead of
    // being skipped.
    if (inked[code] == 0) {
      glyphs.push_back(ImageRecord{1, 1, {0}});
      continue;
    }
    ImageRecord glyph;
    glyph.width = static_cast<uint16_t>(inked[code]);
    glyph.height = static_cast<uint16_t>(cell_height);
    for (uint32_t y = 0; y < cell_height; ++y) {
      for (uint32_t x = 0; x < inked[code]; ++x) glyph.pixels.push_back(pixel(code, x, y));
    }
    if (const auto problem = RecordProblem(glyph)) {
      if (error) *error = "glyph " + std::to_string(code) + ": " + *problem;
      return std::nullopt;
    }
    glyphs.push_back(std::move(glyph));
  }
  return glyphs;
}

png::IndexedImage GlyphSheet(std::span<const ImageRecord> glyphs, std::vector<png::Rgb> palette) {
  // Starting from 1 keeps the sheet from having a side of 0: with no glyphs at all it is 16x16
  // pixels of colour 0.
  uint32_t cell_width = 1, cell_height = 1;
  const size_t count = std::min(glyphs.size(), kMaxGlyphs);
  for (size_t code = 0; code < count; ++code) {
    // The cap keeps one oversized record from blowing up all 256 cells.
    cell_width = std::max(cell_width, std::min<uint32_t>(glyphs[code].width, kScreenWidth));
    cell_height = std::max(cell_height, std::min<uint32_t>(glyphs[code].Rows(), kScreenHeight));
  }
  png::IndexedImage sheet;
  sheet.width = cell_width * kGrid;
  sheet.height = cell_height * kGrid;
  sheet.pixels.assign(size_t{sheet.width} * sheet.height, 0);
  sheet.palette = std::move(palette);
  for (size_t code = 0; code < count; ++code) {
    PaintRecord(sheet, glyphs[code], static_cast<uint32_t>(code % kGrid) * cell_width,
                static_cast<uint32_t>(code / kGrid) * cell_height, cell_width, cell_height);
  }
  return sheet;
}

}  // namespace introkit
