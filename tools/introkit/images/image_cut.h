// Image sets that share a picture's palette: rectangles cut out of an
// indexed picture with its own indexes, and any PNG mapped onto the
// picture's colours.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "console.h"
#include "media/png_file.h"
#include "images/image_records.h"

namespace introkit {

struct CutRectangle {
  uint32_t x = 0, y = 0, width = 0, height = 0;  // width or height 0: an empty entry
};

// The sheet's rectangles, one "x y w h" a line in set order; a line "-"
// is an empty entry; blank lines and lines starting with '#' are skipped.
// nullopt and a message naming the line when a line is not one of these.
std::optional<std::vector<CutRectangle>> ParseCutSheet(const std::string& text, std::string* error);

// The rectangle's pixels with the picture's own indexes. nullopt and a
// message when it does not lie inside the picture.
std::optional<ImageRecord> CutRecord(const png::IndexedImage& picture, const CutRectangle& cut,
                                     std::string* error);

struct MappedImage {
  ImageRecord record;
  double worst_distance = 0;  // how far the worst pixel's colour moved (RGB distance)
  uint32_t worst_x = 0, worst_y = 0;
};

// The PNG's pixels as indexes of `palette`: each opaque pixel the nearest of
// entries 1 to 255; transparent pixels (alpha below 128, or index 0 of an
// indexed PNG) colour 0.
std::optional<MappedImage> MapOntoPalette(const std::filesystem::path& png_path,
                                          const std::vector<png::Rgb>& palette, std::string* error);

int ImagesCut(const std::filesystem::path& picture, const std::filesystem::path& sheet,
              const std::filesystem::path& out, Console& console);

}  // namespace introkit
