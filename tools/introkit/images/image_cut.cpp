/*
 * Makes image records that use a given picture's palette, by cutting or by colour matching.
 * ImagesCut runs the cutting from start to end: it reads the picture, parses the sheet, copies
 * each rectangle's indexes unchanged and writes the set only after all cuts succeeded.
 * MapOntoPalette serves PNGs with other colours, looking up the nearest palette entry for each
 * opaque pixel and remembering the largest change. Index 0 stands for transparent, so the colour
 * search never returns it for an opaque pixel. Functions that take an error pointer write through
 * it unchecked, so it must not be null.
 */
#include "images/image_cut.h"

#include <cmath>
#include <limits>
#include <sstream>

#include "console.h"
#include "file_io.h"

namespace introkit {

std::optional<std::vector<CutRectangle>> ParseCutSheet(const std::string& text,
                                                       std::string* error) {
  std::vector<CutRectangle> cuts;
  std::istringstream lines(text);
  size_t number = 0;
  for (std::string line; std::getline(lines, line);) {
    ++number;
    // getline leaves the carriage return of a CRLF line in place, and it would keep a "-" line
    // from matching below.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    // The line has a character other than blank or tab by now, so both searches succeed and the
    // substring is the trimmed line.
    if (line.substr(first, line.find_last_not_of(" \t") - first + 1) == "-") {
      cuts.push_back({});
      continue;
    }
    std::istringstream fields(line);
    // Wider and signed, so that -1 or 70000 is read as written and refused by the range test
    // instead of wrapping into a valid value.
    long long x, y, w, h;
    std::string rest;
    // Reading into rest succeeds only when something follows the fourth number, so "0 0 8 8 9" is
    // refused as well.
    if (!(fields >> x >> y >> w >> h) || (fields >> rest) || x < 0 || y < 0 || w < 0 || h < 0 ||
        x > 0xFFFF || y > 0xFFFF || w > 0xFFFF || h > 0xFFFF) {
      *error = "line " + std::to_string(number) + ": expected \"x y w h\" or \"-\", found " +
               Quoted(line);
      return std::nullopt;
    }
    cuts.push_back(CutRectangle{static_cast<uint32_t>(x), static_cast<uint32_t>(y),
                                static_cast<uint32_t>(w), static_cast<uint32_t>(h)});
  }
  if (cuts.size() > kMaxImageSetEntries) {
    *error = std::to_string(cuts.size()) + " entries; the player holds at most 101 in a set";
    return std::nullopt;
  }
  return cuts;
}

std::optional<ImageRecord> CutRecord(const png::IndexedImage& picture, const CutRectangle& cut,
                                     std::string* error) {
  // Returns before the bounds test and RecordProblem, which refuses a zero side. An empty entry
  // may therefore have any x and y, and it keeps its place in the set.
  if (cut.width == 0 || cut.height == 0) return ImageRecord{};
  // Summed in 64 bits so that a large x plus width cannot wrap round and appear to lie inside.
  if (uint64_t{cut.x} + cut.width > picture.width ||
      uint64_t{cut.y} + cut.height > picture.height) {
    *error = std::to_string(cut.width) + "x" + std::to_string(cut.height) + " at " +
             std::to_string(cut.x) + "," + std::to_string(cut.y) + " reaches past the " +
             std::to_string(picture.width) + "x" + std::to_string(picture.height) + " picture";
    return std::nullopt;
  }
  ImageRecord record;
  // The cast loses nothing for cuts from ParseCutSheet, which limits each number to 65535.
  record.width = static_cast<uint16_t>(cut.width);
  record.height = static_cast<uint16_t>(cut.height);
  for (uint32_t row = 0; row < cut.height; ++row) {
    // In a picture 320 wide, a cut at 10,20 starts its first row at 20 * 320 + 10 = 6410.
    const auto from = picture.pixels.begin() + (size_t{cut.y} + row) * picture.width + cut.x;
    record.pixels.insert(record.pixels.end(), from, from + cut.width);
  }
  if (const auto problem = RecordProblem(record)) {
    *error = *problem;
    return std::nullopt;
  }
  return record;
}

namespace {

struct Nearest {
  uint8_t index = 0;
  double distance = 0;
};

Nearest NearestColour(const std::vector<png::Rgb>& palette, int r, int g, int b) {
  Nearest best{0, std::numeric_limits<double>::max()};
  // Starts at 1 to leave out the transparent index and stops at 255, the last index a byte holds.
  // The strict comparison gives equal distances to the lowest index.
  for (size_t i = 1; i < palette.size() && i < 256; ++i) {
    const int dr = r - palette[i][0], dg = g - palette[i][1], db = b - palette[i][2];
    const double d = std::sqrt(double(dr * dr + dg * dg + db * db));
    if (d < best.distance) best = {static_cast<uint8_t>(i), d};
  }
  return best;
}

}  // namespace

std::optional<MappedImage> MapOntoPalette(const std::filesystem::path& png_path,
                                          const std::vector<png::Rgb>& palette,
                                          std::string* error) {
  // Without an entry besides 0, NearestColour would have nothing to choose from and return its
  // starting value.
  if (palette.size() < 2) {
    *error = "the palette picture has no colour besides colour 0";
    return std::nullopt;
  }
  const auto image = png::ReadRgba(png_path, error);
  if (!image) return std::nullopt;
  // Index 0 of an indexed PNG is its transparent colour, as in the player.
  std::optional<png::IndexedImage> indexed = png::ReadIndexed(png_path, nullptr);
  // Only the sides are tested here, before they are narrowed to 16 bits; RecordProblem tests their
  // product at the end.
  if (image->width > 0xFFFF || image->height > 0xFFFF) {
    *error = png_path.string() + " is too large for an image record";
    return std::nullopt;
  }
  MappedImage mapped;
  mapped.record.width = static_cast<uint16_t>(image->width);
  mapped.record.height = static_cast<uint16_t>(image->height);
  mapped.record.pixels.resize(size_t{image->width} * image->height);
  for (size_t i = 0; i < mapped.record.pixels.size(); ++i) {
    const uint8_t* p = &image->pixels[i * 4];
    // For a PNG that is not indexed, alpha alone decides. Skipped pixels keep the 0 that resize
    // gave them and do not count towards the worst distance.
    if (p[3] < 128 || (indexed && indexed->pixels[i] == 0)) continue;  // stays colour 0
    const Nearest nearest = NearestColour(palette, p[0], p[1], p[2]);
    mapped.record.pixels[i] = nearest.index;
    // Equal distances keep the first pixel in reading order. In an image 320 wide, i = 650 gives x
    // = 10 and y = 2; if no colour moved, the distance and position stay 0.
    if (nearest.distance > mapped.worst_distance) {
      mapped.worst_distance = nearest.distance;
      mapped.worst_x = static_cast<uint32_t>(i % image->width);
      mapped.worst_y = static_cast<uint32_t>(i / image->width);
    }
  }
  if (const auto problem = RecordProblem(mapped.record)) {
    *error = png_path.string() + ": " + *problem;
    return std::nullopt;
  }
  return mapped;
}

int ImagesCut(const std::filesystem::path& picture_path, const std::filesystem::path& sheet_path,
              const std::filesystem::path& out, Console& console) {
  std::string error;
  const auto picture = png::ReadIndexed(picture_path, &error);
  if (!picture) {
    console.err << error << "\n";
    return kExitDataProblem;
  }
  const auto sheet_bytes = ReadInput(sheet_path, console);
  if (!sheet_bytes) return kExitDataProblem;
  const auto cuts = ParseCutSheet(std::string(sheet_bytes->begin(), sheet_bytes->end()), &error);
  if (!cuts) {
    console.err << sheet_path.string() << ": " << error << "\n";
    return kExitDataProblem;
  }
  std::vector<ImageRecord> records;
  // The first bad cut ends the run before anything is written. The number printed counts entries
  // from 0, so comments and blank lines of the sheet are not included.
  for (size_t i = 0; i < cuts->size(); ++i) {
    auto record = CutRecord(*picture, (*cuts)[i], &error);
    if (!record) {
      console.err << sheet_path.string() << ": entry " << i << ": " << error << "; not written\n";
      return kExitDataProblem;
    }
    records.push_back(std::move(*record));
  }
  if (!WriteFileAtomic(out, EncodeRecords(records), &error)) {
    console.err << error << "\n";
    return kExitDataProblem;
  }
  console.out << out.string() << ": " << records.size() << " entries cut from "
              << picture_path.string() << "\n";
  return kExitOk;
}

}  // namespace introkit
