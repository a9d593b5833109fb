/*
 * Builds an animation file from PNG frames, unpacks one into numbered PNGs with a contact sheet,
 * and prints the layout and playing time of one. Building checks the frame count, sizes and shared
 * palette before it encodes, and writes the output last, so a refused input leaves the output path
 * untouched. Unpacking and printing both read the file and decode it first. A failed decode ends
 * the command, while problems the decoder merely lists are reported and the work goes on, but the
 * exit code then still tells of them.
 */
#include "anim/anim_commands.h"

#include <algorithm>
#include <cstdio>
#include <iomanip>

#include "file_io.h"
#include "pcx/pcx_file.h"
#include "preview.h"

namespace introkit {

namespace {

// One pixel in four is kept each way, so a 320x200 frame becomes an 80x50 thumbnail.
constexpr uint32_t kThumbScale = 4;
constexpr uint32_t kSheetColumns = 10;
constexpr uint32_t kGap = 2;

// Turns the flat palette, three components to an entry, into 256 RGB entries for a PNG. Entry 5,
// for instance, comes from components 15, 16 and 17.
std::vector<png::Rgb> ShownPalette(const gfx::Palette& palette) {
  std::vector<png::Rgb> shown(256);
  for (size_t i = 0; i < shown.size(); ++i) {
    shown[i] = {DacTo8Bit(palette[3 * i]), DacTo8Bit(palette[3 * i + 1]),
                DacTo8Bit(palette[3 * i + 2])};
  }
  return shown;
}

// Index of the entry with the largest or smallest sum of red, green and blue. The comparison is
// strict, so among equal sums the lowest index wins; an empty palette gives 0.
uint8_t ExtremeEntry(const std::vector<png::Rgb>& palette, bool brightest) {
  size_t best = 0;
  auto sum = [&](size_t i) { return palette[i][0] + palette[i][1] + palette[i][2]; };
  for (size_t i = 1; i < palette.size(); ++i) {
    if (brightest ? sum(i) > sum(best) : sum(i) < sum(best)) best = i;
  }
  return static_cast<uint8_t>(best);
}

// A frame's picture must fill the screen; false after a message naming the
// file.
bool FillsTheScreen(const png::IndexedImage& image, const std::filesystem::path& path,
                    Console& console) {
  if (image.width == kScreenWidth && image.height == kScreenHeight) return true;
  console.err << path.string() << ": picture is " << image.width << "x" << image.height
              << "; animation frames are 320x200\n";
  return false;
}

}  // namespace

int AnimFromPng(const std::filesystem::path& out, const std::vector<std::filesystem::path>& pngs,
                const ColourChoice& colours, Console& console) {
  // Prints the reason and hands back the exit code, so a check can report and leave in one return
  // statement.
  auto refuse = [&](const std::string& why) {
    console.err << out.string() << ": " << why << "; not written\n";
    return kExitDataProblem;
  };
  // Checked before any picture is read, so a list that is too long costs no decoding.
  if (pngs.size() > kMaxAnimationFrames) {
    return refuse(std::to_string(pngs.size()) +
                  " frames; an animation holds a key frame and up to 100 more");
  }
  AnimationFrames animation;
  std::vector<png::Rgb> palette;
  // RGB frames are quantised together, to the one palette they share.
  auto images = ReadPictures(pngs, colours, console);
  if (!images) return refuse("a frame cannot be used");
  for (size_t i = 0; i < pngs.size(); ++i) {
    auto image = std::optional<png::IndexedImage>(std::move((*images)[i]));
    if (!FillsTheScreen(*image, pngs[i], console)) return refuse("a frame cannot be used");
    if (i == 0) {
      // The key frame, first in the list, sets the palette. Later ones must match it entry by
      // entry and in length: the same colours in another order are refused, since pixels are
      // indices into the one palette stored.
      palette = image->palette;
    } else if (image->palette != palette) {
      console.err << pngs[i].string() << ": its palette differs from the key frame's ("
                  << pngs[0].string() << "); all frames must share one palette\n";
      return refuse("the frames do not share one palette");
    }
    animation.frames.push_back(std::move(image->pixels));
  }
  // Entry i fills components 3i to 3i + 2. The bound of 256 keeps the copy inside the palette; a
  // shorter PNG palette leaves the remaining entries as they were initialised.
  for (size_t i = 0; i < palette.size() && i < 256; ++i)
    std::copy(palette[i].begin(), palette[i].end(), animation.palette.begin() + 3 * i);
  std::string error;
  const auto member = EncodeAnimation(animation, &error);
  if (!member) return refuse(error);
  if (!WriteFileAtomic(out, *member, &error)) {
    console.err << error << "\n";
    return kExitDataProblem;
  }
  return kExitOk;
}

// Lays the frames out in rows of ten, each thumbnail under its frame number. The sheet uses the
// animation's own palette, so pixels are copied as indices without matching colours.
png::IndexedImage AnimationContactSheet(const DecodedAnimation& animation) {
  const uint32_t count = static_cast<uint32_t>(animation.frames.size());
  const uint32_t thumb_width = kScreenWidth / kThumbScale;
  const uint32_t thumb_height = kScreenHeight / kThumbScale;
  const uint32_t cell_height = kDigitHeight + 1 + thumb_height;
  // With no frames the clamp still gives one column, and the line below one row, so the sheet is
  // never without area.
  const uint32_t columns = std::clamp<uint32_t>(count, 1, kSheetColumns);
  // Rounds up: 101 frames give (101 + 9) / 10 = 11 rows, the last holding a single frame.
  const uint32_t rows = std::max<uint32_t>(1, (count + kSheetColumns - 1) / kSheetColumns);
  png::IndexedImage sheet;
  sheet.palette = ShownPalette(animation.palette);
  sheet.width = columns * (thumb_width + kGap) + kGap;
  sheet.height = rows * (cell_height + kGap) + kGap;
  // The darkest entry is the background and the brightest draws the labels, which keeps the
  // numbers readable with whatever colours the animation has.
  sheet.pixels.assign(size_t{sheet.width} * sheet.height, ExtremeEntry(sheet.palette, false));
  const uint8_t label = ExtremeEntry(sheet.palette, true);
  for (uint32_t k = 0; k < count; ++k) {
    // The gap also runs along the left and top edges. Frame 23 is in column 3 of row 2, so its x
    // is 2 + 3 * 82 = 248.
    const uint32_t x = kGap + (k % kSheetColumns) * (thumb_width + kGap);
    const uint32_t y = kGap + (k / kSheetColumns) * (cell_height + kGap);
    DrawLabel(sheet, x, y, k, label);
    const std::vector<uint8_t>& frame = animation.frames[k];
    for (uint32_t ty = 0; ty < thumb_height; ++ty) {
      for (uint32_t tx = 0; tx < thumb_width; ++tx) {
        // Takes the top left pixel of each 4x4 block. Averaging would be meaningless, as the
        // values are palette indices; the last thumbnail pixel, (79, 49), reads frame pixel (316,
        // 196).
        sheet.pixels[size_t{y + kDigitHeight + 1 + ty} * sheet.width + x + tx] =
            frame[size_t{ty * kThumbScale} * kScreenWidth + tx * kThumbScale];
      }
    }
  }
  return sheet;
}

int AnimToPng(const std::filesystem::path& in, const std::filesystem::path& folder,
              Console& console) {
  const auto member = ReadInput(in, console);
  if (!member) return kExitDataProblem;
  std::string error;
  const auto decoded = DecodeAnimation(*member, &error);
  if (!decoded) {
    console.err << in.string() << ": " << error << "\n";
    return kExitDataProblem;
  }
  // These do not stop the unpacking: the decoded frames are still written, and the last line turns
  // the list into a failing exit code.
  for (const std::string& problem : decoded->problems)
    console.err << in.string() << ": " << problem << "\n";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    console.err << folder.string() << ": cannot create the folder (" << ec.message() << ")\n";
    return kExitDataProblem;
  }
  const std::vector<png::Rgb> palette = ShownPalette(decoded->palette);
  for (size_t k = 0; k < decoded->frames.size(); ++k) {
    char name[32];
    // Zero padding keeps the names in frame order when sorted, and the number matches the label on
    // the contact sheet.
    std::snprintf(name, sizeof name, "%03zu.png", k);
    const png::IndexedImage image{kScreenWidth, kScreenHeight, decoded->frames[k], palette};
    if (!WritePngAtomic(folder / name, image, &error)) {
      console.err << error << "\n";
      return kExitDataProblem;
    }
  }
  if (!WritePngAtomic(folder / "contact.png", AnimationContactSheet(*decoded), &error)) {
    console.err << error << "\n";
    return kExitDataProblem;
  }
  return decoded->problems.empty() ? kExitOk : kExitDataProblem;
}

int AnimInfo(const std::filesystem::path& in, Console& console) {
  const auto member = ReadInput(in, console);
  if (!member) return kExitDataProblem;
  std::string error;
  const auto decoded = DecodeAnimation(*member, &error);
  if (!decoded) {
    console.err << in.string() << ": " << error << "\n";
    return kExitDataProblem;
  }
  const gfx::FrameTable& table = decoded->table;
  auto& out = console.out;
  out << in.string() << ": " << member->size() << " bytes\n";
  // FrameCount counts the deltas alone, so the key frame is added for the total.
  out << "frames: " << table.FrameCount + 1 << " (the key frame and " << unsigned{table.FrameCount}
      << " deltas)\n";
  out << "key frame: " << table.KeyFrameSize << " bytes at offset " << table.KeyFrameOffset()
      << "\n";
  // Entry 0 of both tables is passed over: delta 1 is described by entry 1, and the last delta by
  // entry FrameCount.
  for (size_t i = 0; i < table.FrameCount; ++i) {
    out << "delta " << i + 1 << ": " << table.FrameSizes[i + 1] << " bytes at offset "
        << table.FrameOffsets[i + 1] << "\n";
  }
  out << "playing time at speed 10: " << PlayingRetraces(table.FrameCount) << " retrace starts, "
      << std::fixed << std::setprecision(3) << PlayingSeconds(table.FrameCount)
      << " s at 70.086 Hz\n";
  for (const std::string& problem : decoded->problems)
    console.err << in.string() << ": " << problem << "\n";
  return decoded->problems.empty() ? kExitOk : kExitDataProblem;
}

}  // namespace introkit
