// The "images" commands: build an image set from PNGs, and show one as PNGs.
#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "console.h"
#include "media/png_file.h"
#include "images/image_records.h"

namespace introkit {

// One record per indexed PNG, in the order given (colour 0 transparent).
// With `palette_png`, any PNG is mapped onto that picture's palette instead,
// so the images show the picture's colours.
int ImagesFromPng(const std::filesystem::path& out, const std::vector<std::filesystem::path>& pngs,
                  const std::optional<std::filesystem::path>& palette_png, Console& console);

// DIR/NNN.png for every entry the player's loader makes, and DIR/contact.png
// with all of them numbered. Colours from `palette_pcx` when given, else the
// default VGA palette.
int ImagesToPng(const std::filesystem::path& in, const std::filesystem::path& folder,
                const std::optional<std::filesystem::path>& palette_pcx, Console& console);

// All entries on one sheet, each under its number (entries cut to 320x200).
png::IndexedImage ContactSheet(std::span<const LoadedRecord> entries,
                               std::vector<png::Rgb> palette);

}  // namespace introkit
