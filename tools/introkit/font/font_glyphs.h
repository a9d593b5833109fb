// Fonts as sheets: a picture of 16x16 cells, one per character code (code =
// row x 16 + column), and back.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "media/png_file.h"
#include "images/image_records.h"

namespace introkit {

// The glyphs of a sheet whose sides are multiples of 16. Each glyph is as
// tall as a cell and as wide as its cell's ink reaches (from the cell's left
// edge to the rightmost non-zero pixel), pixel values kept. The records run
// up to the last cell with ink; empty cells before it give 1x1 records of
// colour 0, which draw nothing but move the text on by two pixels.
// nullopt and a reason when the sheet does not divide or has no ink.
std::optional<std::vector<ImageRecord>> GlyphsFromSheet(const png::IndexedImage& sheet,
                                                        std::string* error);

// The glyphs in a 16x16 grid of cells as large as the largest glyph (each
// side at most 320x200), each at its cell's top-left corner on colour 0. A
// sheet of glyphs whose right columns have ink reads back to the same glyphs.
png::IndexedImage GlyphSheet(std::span<const ImageRecord> glyphs, std::vector<png::Rgb> palette);

}  // namespace introkit
