/*
 * Draws indexed-colour pictures in memory and saves them as PNG files. Records and number labels
 * both reach the image through one clipped pixel write, so callers may place them partly outside
 * it. Pixels hold palette indices, so their visible colours depend on the palette that goes with
 * the image, either the default or one taken from a PCX file. Nothing is kept between calls.
 */
#include "preview.h"

#include <unistd.h>

#include <array>
#include <cstdio>

#include "file_io.h"
#include "gfx/pcx_decode.h"
#include "pcx/pcx_file.h"
#include "platform/video_bios.h"

namespace introkit {

namespace {

// Each digit as five rows of three bits, the leftmost pixel in bit 2.
constexpr std::array<std::array<uint8_t, kDigitHeight>, 10> kDigits = {{
    {7, 5, 5, 5, 7},  // 0
    {2, 6, 2, 2, 7},  // 1
    {7, 1, 7, 4, 7},  // 2
    {7, 1, 3, 1, 7},  // 3
    {5, 5, 7, 1, 1},  // 4
    {7, 4, 7, 1, 7},  // 5
    {7, 4, 7, 5, 7},  // 6
    {7, 1, 1, 2, 2},  // 7
    {7, 5, 7, 5, 7},  // 8
    {7, 5, 7, 1, 7},  // 9
}};

void SetPixel(png::IndexedImage& image, uint32_t x, uint32_t y, uint8_t colour) {
  // Widening to size_t before the multiplication keeps the offset from wrapping at 32 bits in a
  // large image.
  if (x < image.width && y < image.height) image.pixels[size_t{y} * image.width + x] = colour;
}

}  // namespace

std::vector<png::Rgb> DefaultPreviewPalette() {
  std::vector<png::Rgb> palette;
  for (const platform::DacColour& c : platform::VideoBios::DefaultPalette()) {
    palette.push_back({DacTo8Bit(c.red), DacTo8Bit(c.green), DacTo8Bit(c.blue)});
  }
  return palette;
}

std::optional<std::vector<png::Rgb>> PreviewPalette(
    const std::optional<std::filesystem::path>& palette_pcx, std::string* error) {
  if (!palette_pcx) return DefaultPreviewPalette();
  const auto file = ReadFile(*palette_pcx, error);
  if (!file) return std::nullopt;
  // The palette is extracted only after this check has accepted the bytes.
  if (const auto problem = PcxFileProblem(*file)) {
    if (error) *error = palette_pcx->string() + ": " + *problem;
    return std::nullopt;
  }
  return PcxPalette(*file);
}

void PaintRecord(png::IndexedImage& image, const ImageRecord& record, uint32_t x, uint32_t y,
                 uint32_t max_width, uint32_t max_height) {
  const uint32_t width = std::min<uint32_t>(record.width, max_width);
  const uint32_t rows = std::min<uint32_t>(record.Rows(), max_height);
  for (uint32_t row = 0; row < rows; ++row) {
    for (uint32_t column = 0; column < width; ++column) {
      // The source row stride stays the record's full width even when max_width cuts the row
      // short; using the clamped width would skew every row after the first.
      SetPixel(image, x + column, y + row, record.pixels[size_t{row} * record.width + column]);
    }
  }
}

uint32_t LabelWidth(uint32_t number) {
  const std::string digits = std::to_string(number);
  // The last digit needs no blank column after it: 120 takes 3 * 4 - 1 = 11 pixels.
  return static_cast<uint32_t>(digits.size()) * kDigitAdvance - 1;
}

void DrawLabel(png::IndexedImage& image, uint32_t x, uint32_t y, uint32_t number, uint8_t colour) {
  const std::string digits = std::to_string(number);
  for (size_t i = 0; i < digits.size(); ++i) {
    const auto& glyph = kDigits[digits[i] - '0'];
    const uint32_t left = x + static_cast<uint32_t>(i) * kDigitAdvance;
    for (uint32_t row = 0; row < kDigitHeight; ++row) {
      for (uint32_t column = 0; column < kDigitWidth; ++column) {
        // 4 >> column tests bit 2, then 1, then 0: a row of 6 (binary 110) paints columns 0 and 1.
        // Clear bits leave the background as it was.
        if (glyph[row] & (4 >> column)) SetPixel(image, left + column, y + row, colour);
      }
    }
  }
}

bool WritePngAtomic(const std::filesystem::path& path, const png::IndexedImage& image,
                    std::string* error) {
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  // Staying in the target's folder keeps the rename within one file system, and the process id
  // separates concurrent runs.
  const std::filesystem::path temp =
      folder / ("." + path.filename().string() + ".tmp-" + std::to_string(::getpid()));
  if (!png::WriteIndexed(temp, image, error)) {
    std::remove(temp.c_str());
    if (error) *error = path.string() + ": " + *error;
    return false;
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    std::remove(temp.c_str());
    if (error) *error = path.string() + ": cannot write (" + ec.message() + ")";
    return false;
  }
  return true;
}

}  // namespace introkit
