/*
 * Turns PNGs into one encoded image set, and an image set back into numbered PNGs plus a contact
 * sheet. Building runs each PNG through RecordFromPng, which keeps the picture's own indexes or
 * maps its colours onto a given palette, and the set is written only when every PNG was accepted.
 * Showing loads the set with LoadRecords, prints what LoadProblems finds and still draws what was
 * loaded. Both directions print their reasons to the console and return an exit code, while
 * ContactSheet only composes a picture and leaves writing it to the caller.
 */
#include "images/image_commands.h"

#include <algorithm>
#include <cstdio>

#include "file_io.h"
#include "images/image_cut.h"
#include "pcx/pcx_file.h"
#include "preview.h"

namespace introkit {

namespace {
constexpr uint32_t kSheetColumns = 10;
constexpr uint32_t kGap = 2;          // pixels between and around the cells
constexpr uint8_t kLabelColour = 15;  // white in the default palette
}  // namespace

namespace {

// One PNG as a record with its own indexes, or mapped onto `palette`.
std::optional<ImageRecord> RecordFromPng(const std::filesystem::path& path,
                                         const std::vector<png::Rgb>* palette, Console& console) {
  std::string error;
  if (palette) {
    auto mapped = MapOntoPalette(path, *palette, &error);
    if (!mapped) {
      console.err << error << "\n";
      return std::nullopt;
    }
    char distance[32];
    std::snprintf(distance, sizeof distance, "%.1f", mapped->worst_distance);
    console.out << path.string() << ": worst pixel moved by " << distance << " (RGB distance) at "
                << mapped->worst_x << "," << mapped->worst_y << "\n";
    return std::move(mapped->record);
  }
  auto image = png::ReadIndexed(path, &error);
  if (!image) {
    console.err << error;
    // The second read only picks the message: the hint about --palette is added when the file does
    // read as RGB. Its own error text is not wanted, hence the null.
    if (png::ReadRgb(path, nullptr))
      console.err << " (an RGB picture needs --palette: an image set has no colours of its own, "
                     "it is drawn in the screen's)";
    console.err << "\n";
    return std::nullopt;
  }
  // Tested before the casts to 16 bits: a width of 65537 would become 1, and RecordProblem would
  // then complain of a pixel mismatch instead of the real size.
  if (image->width > 0xFFFF || image->height > 0xFFFF) {
    console.err << path.string() << ": image is " << image->width << "x" << image->height
                << "; a record holds at most 65531 pixels\n";
    return std::nullopt;
  }
  ImageRecord record;
  record.width = static_cast<uint16_t>(image->width);
  record.height = static_cast<uint16_t>(image->height);
  record.pixels = std::move(image->pixels);
  // Sides that fit 16 bits can still give too many pixels, as 300x300 = 90000 does.
  if (const auto problem = RecordProblem(record)) {
    console.err << path.string() << ": " << *problem << "\n";
    return std::nullopt;
  }
  return record;
}

}  // namespace

int ImagesFromPng(const std::filesystem::path& out, const std::vector<std::filesystem::path>& pngs,
                  const std::optional<std::filesystem::path>& palette_png, Console& console) {
  if (pngs.size() > kMaxImageSetEntries) {
    console.err << out.string() << ": " << pngs.size()
                << " images; the player holds at most 101 in a set; not written\n";
    return kExitDataProblem;
  }
  // Lives outside the loop because RecordFromPng gets a pointer to its palette. That pointer is
  // null without palette_png, which selects the indexed reading.
  std::optional<png::IndexedImage> palette_picture;
  if (palette_png) {
    std::string error;
    palette_picture = png::ReadIndexed(*palette_png, &error);
    if (!palette_picture) {
      console.err << error << "\n";
      return kExitDataProblem;
    }
  }
  std::vector<ImageRecord> records;
  bool refused = false;
  for (const std::filesystem::path& path : pngs) {
    auto record =
        RecordFromPng(path, palette_picture ? &palette_picture->palette : nullptr, console);
    if (!record) {
      // Going on lets one run report every unusable PNG. The flag then prevents the write, since a
      // set without this image would shift the numbers of those after it.
      refused = true;
      continue;
    }
    records.push_back(std::move(*record));
  }
  if (refused) {
    console.err << out.string() << ": not written\n";
    return kExitDataProblem;
  }
  std::string error;
  if (!WriteFileAtomic(out, EncodeRecords(records), &error)) {
    console.err << error << "\n";
    return kExitDataProblem;
  }
  return kExitOk;
}

png::IndexedImage ContactSheet(std::span<const LoadedRecord> entries,
                               std::vector<png::Rgb> palette) {
  const uint32_t count = static_cast<uint32_t>(entries.size());
  // Entries are numbered from 0, so the highest label is count - 1; with no entries that
  // subtraction would wrap round, hence the 0.
  uint32_t cell_width = LabelWidth(count > 0 ? count - 1 : 0), picture_height = 0;
  for (const LoadedRecord& entry : entries) {
    cell_width = std::max(cell_width, std::min<uint32_t>(entry.record.width, kScreenWidth));
    // The limits here match those given to PaintRecord below, so the cells are sized for what is
    // painted into them.
    picture_height = std::max(picture_height, std::min(entry.record.Rows(), kScreenHeight));
  }
  const uint32_t cell_height = kDigitHeight + 1 + picture_height;
  const uint32_t columns = std::clamp<uint32_t>(count, 1, kSheetColumns);
  // Rounds up: 23 entries take (23 + 9) / 10 = 3 rows. An empty set still gets one row and one
  // column.
  const uint32_t rows = std::max<uint32_t>(1, (count + kSheetColumns - 1) / kSheetColumns);
  png::IndexedImage sheet;
  sheet.width = columns * (cell_width + kGap) + kGap;
  sheet.height = rows * (cell_height + kGap) + kGap;
  sheet.pixels.assign(size_t{sheet.width} * sheet.height, 0);
  sheet.palette = std::move(palette);
  for (uint32_t k = 0; k < count; ++k) {
    // With cells 16 pixels wide, entry 12 is in column 2 of row 1, so x = 2 + 2 * (16 + 2) = 38.
    const uint32_t x = kGap + (k % kSheetColumns) * (cell_width + kGap);
    const uint32_t y = kGap + (k / kSheetColumns) * (cell_height + kGap);
    DrawLabel(sheet, x, y, k, kLabelColour);
    PaintRecord(sheet, entries[k].record, x, y + kDigitHeight + 1, kScreenWidth, kScreenHeight);
  }
  return sheet;
}

int ImagesToPng(const std::filesystem::path& in, const std::filesystem::path& folder,
                const std::optional<std::filesystem::path>& palette_pcx, Console& console) {
  std::string error;
  const auto member = ReadInput(in, console);
  if (!member) return kExitDataProblem;
  const auto palette = PreviewPalette(palette_pcx, &error);
  if (!palette) {
    console.err << error << "\n";
    return kExitDataProblem;
  }
  const LoadedMember loaded = LoadRecords(*member, kMaxImageSetEntries);
  // Problems in the set do not stop the drawing; status carries the failure to the final return,
  // so a run can write every picture and still report a data problem.
  int status = kExitOk;
  for (const std::string& problem :
       LoadProblems(loaded, member->size(), kMaxImageSetEntries, "image")) {
    console.err << in.string() << ": " << problem << "\n";
    status = kExitDataProblem;
  }
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    console.err << folder.string() << ": cannot create the folder (" << ec.message() << ")\n";
    return kExitDataProblem;
  }
  // k is the entry's place in the set, so an entry without rows leaves a gap in the file names
  // rather than renumbering the later ones.
  for (size_t k = 0; k < loaded.records.size(); ++k) {
    const ImageRecord& record = loaded.records[k].record;
    char name[32];
    std::snprintf(name, sizeof name, "%03zu.png", k);
    if (record.Rows() == 0) {
      console.out << in.string() << ": image " << k << " (" << record.width << "x" << record.height
                  << ") has no pixels to draw; no " << name << "\n";
      continue;
    }
    png::IndexedImage image;
    image.width = record.width;
    image.height = record.Rows();
    // A record cut short may hold part of a further row. Taking width times Rows() pixels keeps
    // the pixel count equal to the size the PNG states.
    image.pixels.assign(record.pixels.begin(),
                        record.pixels.begin() + size_t{image.width} * image.height);
    image.palette = *palette;
    if (!WritePngAtomic(folder / name, image, &error)) {
      console.err << error << "\n";
      return kExitDataProblem;
    }
  }
  // Gets every record, also those skipped above, so the numbers on the sheet agree with the file
  // names.
  if (!WritePngAtomic(folder / "contact.png", ContactSheet(loaded.records, *palette), &error)) {
    console.err << error << "\n";
    return kExitDataProblem;
  }
  return status;
}

}  // namespace introkit
