// Pictures the toolkit draws for people to look at: the fixed preview
// palette, small digit labels, and the PNG output of such pictures.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "media/png_file.h"
#include "images/image_records.h"

namespace introkit {

// The standard VGA default 256-colour palette in 8-bit components.
std::vector<png::Rgb> DefaultPreviewPalette();

// The preview colours: the palette of the PCX when given, else the default
// VGA palette. nullopt and a message naming the file when it cannot be read.
std::optional<std::vector<png::Rgb>> PreviewPalette(
    const std::optional<std::filesystem::path>& palette_pcx, std::string* error);

// Paints `record` with its top-left pixel at (x, y), every pixel including
// colour 0; no more than `max_width` x `max_height` of it, nothing outside
// the image.
void PaintRecord(png::IndexedImage& image, const ImageRecord& record, uint32_t x, uint32_t y,
                 uint32_t max_width, uint32_t max_height);

// Digits 3x5 pixels with one blank column between them.
inline constexpr uint32_t kDigitWidth = 3, kDigitHeight = 5, kDigitAdvance = 4;
uint32_t LabelWidth(uint32_t number);
void DrawLabel(png::IndexedImage& image, uint32_t x, uint32_t y, uint32_t number, uint8_t colour);

// Writes the PNG through a temporary file beside it, so that a failure leaves
// no partial file.
bool WritePngAtomic(const std::filesystem::path& path, const png::IndexedImage& image,
                    std::string* error);

}  // namespace introkit
