/*
 * Lays frames of a capture out in a grid with a time under each and writes the picture as a PNG.
 * SheetCommand reads the folder, has ContactSheet draw the sheet in memory, and only then writes
 * to the disk, so a capture that cannot be read leaves an earlier output as it was.
 */
#include "sheet.h"

#include <unistd.h>

#include <cstdio>

#include "demo/demo.h"

namespace introkit::video {

namespace {

constexpr uint32_t kFrameW = 320, kFrameH = 200, kGap = 4, kCaption = 14;

void DrawCaption(png::RgbImage& sheet, uint32_t x, uint32_t y, const std::string& text) {
  static const std::vector<ImageRecord> glyphs = demo::FontGlyphs();
  for (char ch : text) {
    const auto code = static_cast<unsigned char>(ch);
    if (code >= glyphs.size()) continue;
    const ImageRecord& glyph = glyphs[code];
    for (uint32_t gy = 0; gy < glyph.height; ++gy) {
      for (uint32_t gx = 0; gx < glyph.width; ++gx) {
        const uint8_t pixel = glyph.pixels[gy * glyph.width + gx];
        if (pixel == 0 || x + gx >= sheet.width || y + gy >= sheet.height) continue;
        // Value 254 is the letter's ink and becomes light grey; other non-zero pixels, such as the
        // shadow, become dark grey.
        const uint8_t shade = pixel == 254 ? 240 : 90;
        uint8_t* rgb = &sheet.pixels[(size_t(y + gy) * sheet.width + x + gx) * 3];
        rgb[0] = rgb[1] = rgb[2] = shade;
      }
    }
    x += glyph.width + 1;
  }
}

}  // namespace

// Cuts off rather than rounds: 83,450 ms is 1:23.4.
std::string SheetTime(uint64_t ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%llu:%02llu.%llu", static_cast<unsigned long long>(ms / 60000),
                static_cast<unsigned long long>(ms / 1000 % 60),
                static_cast<unsigned long long>(ms / 100 % 10));
  return text;
}

std::optional<png::RgbImage> ContactSheet(const CaptureFolder& capture, size_t count,
                                          std::string* error) {
  // count must be at least 1, as it is divided by below. 13 frames take 4 columns and (13 + 3) / 4
  // = 4 rows.
  const uint32_t columns = uint32_t(std::min(count, kSheetColumns));
  const uint32_t rows = uint32_t((count + columns - 1) / columns);
  png::RgbImage sheet;
  // A gap runs along both edges as well as between cells, so 4 columns are 4 * 320 + 5 * 4 = 1300
  // pixels wide.
  sheet.width = columns * kFrameW + (columns + 1) * kGap;
  sheet.height = rows * (kFrameH + kCaption) + (rows + 1) * kGap;
  sheet.pixels.assign(size_t(sheet.width) * sheet.height * 3, 24);
  for (size_t k = 0; k < count; ++k) {
    // The doubled terms give the middle of a part in whole numbers: for 12 frames of 12,000 ms,
    // the first time is 12,000 * 1 / 24 = 500 and the last 11,500.
    const uint64_t ms = capture.virtual_ms * (2 * k + 1) / (2 * count);
    // Not null as long as the capture has a frame, which ReadCaptureFolder makes sure of.
    const CapturedFrame* frame = capture.FrameAt(ms);
    auto image = png::ReadRgb(capture.folder / frame->file, error);
    if (!image) return std::nullopt;
    const uint32_t x0 = kGap + uint32_t(k % columns) * (kFrameW + kGap);
    const uint32_t y0 = kGap + uint32_t(k / columns) * (kFrameH + kCaption + kGap);
    for (uint32_t y = 0; y < kFrameH && y < image->height; ++y) {
      for (uint32_t x = 0; x < kFrameW && x < image->width; ++x) {
        for (int c = 0; c < 3; ++c) {
          sheet.pixels[(size_t(y0 + y) * sheet.width + x0 + x) * 3 + c] =
              image->pixels[(size_t(y) * image->width + x) * 3 + c];
        }
      }
    }
    DrawCaption(sheet, x0 + 2, y0 + kFrameH + 2, SheetTime(ms));
  }
  return sheet;
}

int SheetCommand(const std::filesystem::path& capture_path, const std::filesystem::path& out,
                 size_t count, Console& console) {
  std::string error;
  const auto capture = ReadCaptureFolder(capture_path, &error);
  if (!capture) {
    console.err << error << "\n";
    return kExitDataProblem;
  }
  const auto sheet = ContactSheet(*capture, count, &error);
  if (!sheet) {
    console.err << error << "\n";
    return kExitDataProblem;
  }
  // Written beside the target and renamed over it, as every output.
  const std::filesystem::path temporary =
      out.parent_path() / ("." + out.filename().string() + ".tmp-" + std::to_string(::getpid()));
  // The temporary file is in the target's folder, so the rename stays within one file system; the
  // process id in its name keeps two runs apart.
  if (!png::WriteRgb(temporary, *sheet, &error, 9)) {
    std::filesystem::remove(temporary);
    console.err << out.string() << ": " << error << "\n";
    return kExitDataProblem;
  }
  std::error_code ec;
  std::filesystem::rename(temporary, out, ec);
  if (ec) {
    std::filesystem::remove(temporary);
    console.err << out.string() << ": cannot write (" << ec.message() << ")\n";
    return kExitDataProblem;
  }
  console.out << out.string() << ": " << count << " frames of " << SheetTime(capture->virtual_ms)
              << "\n";
  return kExitOk;
}

}  // namespace introkit::video
