/*
 * Generates the placeholder sources of a new intro folder in memory, then writes them out.
 * NewCommand first makes sure the target is missing or empty, then takes the list from
 * StarterFiles and hands its entries in turn to WriteStarterFile, stopping at the first failure.
 * MakeFaceSheet and FontAsBdf turn the demo's face and glyph records into forms a person can edit,
 * a sheet with its cut rectangles and a BDF text. The file names listed here have to agree with
 * the sources named in the text of StarterProject.
 */
#include "starter.h"

#include <algorithm>
#include <cstdio>

#include "demo/demo.h"
#include "demo/demo_tune.h"
#include "file_io.h"
#include "font/bdf_font.h"
#include "music/music_mod.h"
#include "project_file.h"

namespace introkit::project {

namespace {

constexpr uint32_t kSheetGap = 4;  // colour 0 between and around the faces

// The faces' rows on the sheet: each speaker's eyes, then their mouths.
struct FaceRow {
  size_t first, count;
  const char* what;
};
// The rows follow on from one another without a gap (0-2, 3-9, 10-12, 13-17), so walking them in
// order also writes the cut lines in set order. A face from index 18 on would get neither a place
// nor a cut line.
constexpr FaceRow kFaceRows[] = {
    {0, 3, "speaker A's eyes: open, half, closed"},
    {3, 7, "speaker A's mouth shapes 1-7 (3: at rest)"},
    {10, 3, "speaker B's eyes: open, half, closed"},
    {13, 5, "speaker B's mouth shapes 1-5 (13: at rest)"},
};

// The font's cells: nine rows, seven above the baseline and two below.
constexpr int kFontDescent = 2;

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

template <typename Range>
std::vector<uint8_t> Bytes(const Range& range) {
  return {range.begin(), range.end()};
}

// Three digits keep name order equal to frame order up to index 999: frame 2 is 002.png and sorts
// before 010.png. The build takes the frames in name order.
std::string FrameName(size_t index) {
  char name[32];
  std::snprintf(name, sizeof name, "%03zu.png", index);
  return name;
}

// One BITMAP line: the leftmost pixel is the high bit, and the line is padded to whole bytes. With
// ink_width 10 there are two bytes, and ink at x = 9 sets bit 0x40 of the second. Any colour but
// kInkColour, the shadow included, counts as blank; a width of 0 still gives "00".
std::string HexRow(const ImageRecord& glyph, uint32_t y, uint32_t ink_width) {
  std::string row;
  for (uint32_t byte = 0; byte * 8 < std::max<uint32_t>(ink_width, 1); ++byte) {
    unsigned bits = 0;
    for (uint32_t bit = 0; bit < 8; ++bit) {
      const uint32_t x = byte * 8 + bit;
      if (x < ink_width && glyph.pixels[size_t{y} * glyph.width + x] == kInkColour)
        bits |= 0x80u >> bit;
    }
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", bits);
    row += hex;
  }
  return row;
}

bool FolderIsEmptyOrMissing(const std::filesystem::path& folder, Console& console) {
  std::error_code ec;
  if (!std::filesystem::exists(folder, ec)) return true;
  // When the folder cannot be listed, is_empty gives false with ec set, so an unreadable folder is
  // refused just as a full one is.
  if (!std::filesystem::is_directory(folder, ec) || !std::filesystem::is_empty(folder, ec) || ec) {
    console.err << folder.string()
                << ": exists and is not an empty folder; introkit new writes only into a new "
                   "or empty one\n";
    return false;
  }
  return true;
}

bool WriteStarterFile(const std::filesystem::path& folder, const StarterFile& file,
                      Console& console) {
  const std::filesystem::path path = folder / file.path;
  std::error_code ec;
  // Needed for entries in a subfolder, such as docking/000.png. The result is not looked at, since
  // a missing parent makes the write below fail with its own message.
  std::filesystem::create_directories(path.parent_path(), ec);
  std::string error;
  if (file.picture) {
    if (png::WriteIndexed(path, *file.picture, &error)) return true;
    console.err << error << "\n";
    return false;
  }
  if (WriteFileAtomic(path, file.bytes, &error)) return true;
  console.err << error << "\n";
  return false;
}

}  // namespace

// Two passes: the first places the faces and so finds the sheet's size, the second copies the
// pixels and writes the cut lines. If all 18 faces were 16x8, the rows would start at y = 4, 16,
// 28 and 40, the widest would end at x = 4 + 7 * 20 = 144, and the sheet would be 144x52.
FaceSheet MakeFaceSheet(const std::vector<ImageRecord>& faces,
                        const std::vector<png::Rgb>& palette) {
  FaceSheet result;
  result.cuts =
      "# The faces' rectangles on faces.png, one \"x y w h\" a line, in the set's order.\n";
  struct Placed {
    uint32_t x, y;
  };
  std::vector<Placed> places(faces.size());
  uint32_t width = 0, y = kSheetGap;
  for (const FaceRow& row : kFaceRows) {
    uint32_t x = kSheetGap, height = 0;
    for (size_t i = row.first; i < row.first + row.count && i < faces.size(); ++i) {
      places[i] = {x, y};
      x += faces[i].width + kSheetGap;
      height = std::max<uint32_t>(height, faces[i].height);
    }
    // x already includes the gap after the row's last face, so the right margin needs no extra.
    width = std::max(width, x);
    y += height + kSheetGap;
  }
  result.sheet = {width, y, std::vector<uint8_t>(size_t{width} * y, 0), palette};
  for (const FaceRow& row : kFaceRows) {
    result.cuts += "# " + std::string(row.what) + "\n";
    for (size_t i = row.first; i < row.first + row.count && i < faces.size(); ++i) {
      const ImageRecord& face = faces[i];
      for (uint32_t fy = 0; fy < face.height; ++fy) {
        std::copy_n(face.pixels.begin() + size_t{fy} * face.width, face.width,
                    result.sheet.pixels.begin() + size_t{places[i].y + fy} * width + places[i].x);
      }
      result.cuts += std::to_string(places[i].x) + " " + std::to_string(places[i].y) + " " +
                     std::to_string(face.width) + " " + std::to_string(face.height) + "\n";
    }
  }
  return result;
}

std::string FontAsBdf(const std::vector<ImageRecord>& glyphs) {
  // Each glyph is its ink plus one column and one row of shadow.
  uint32_t box_width = 1, rows = 1, count = 0;
  for (const ImageRecord& glyph : glyphs) {
    // Must stay the same test as in the loop that writes the glyphs, or the CHARS count would not
    // match the STARTCHAR blocks.
    if (glyph.width < 2 || glyph.height < 2) continue;
    box_width = std::max<uint32_t>(box_width, glyph.width - 1u);
    rows = std::max<uint32_t>(rows, glyph.height - 1u);
    ++count;
  }
  // Nine rows give an ascent of 7 above the two rows of descent.
  const int ascent = static_cast<int>(rows) - kFontDescent;
  std::string bdf = "STARTFONT 2.1\nFONT -starter-intro-medium-r-normal--" + std::to_string(rows) +
                    "-90-75-75-p-60-iso8859-1\nSIZE " + std::to_string(rows) +
                    " 75 75\nFONTBOUNDINGBOX " + std::to_string(box_width) + " " +
                    std::to_string(rows) + " 0 " + std::to_string(-kFontDescent) +
                    "\nSTARTPROPERTIES 2\nFONT_ASCENT " + std::to_string(ascent) +
                    "\nFONT_DESCENT " + std::to_string(kFontDescent) + "\nENDPROPERTIES\nCHARS " +
                    std::to_string(count) + "\n";
  for (size_t code = 0; code < glyphs.size(); ++code) {
    const ImageRecord& glyph = glyphs[code];
    if (glyph.width < 2 || glyph.height < 2) continue;  // a 1x1 placeholder below the space
    const uint32_t ink_width = glyph.width - 1u;
    // The advance is the full glyph width, shadow column included, while the box holds the ink
    // alone: a glyph 9 wide gets DWIDTH 9 and a BBX 8 wide.
    bdf += "STARTCHAR U+" + std::to_string(code) + "\nENCODING " + std::to_string(code) +
           "\nSWIDTH 600 0\nDWIDTH " + std::to_string(glyph.width) + " 0\nBBX " +
           std::to_string(ink_width) + " " + std::to_string(rows) + " 0 " +
           std::to_string(-kFontDescent) + "\nBITMAP\n";
    for (uint32_t y = 0; y < rows; ++y) bdf += HexRow(glyph, y, ink_width) + "\n";
    bdf += "ENDCHAR\n";
  }
  return bdf + "ENDFONT\n";
}

std::vector<StarterFile> StarterFiles() {
  const png::IndexedImage bridge = demo::BridgePicture();
  // The face pixels are copied as bare colour indices, so the sheet has to carry the palette of
  // the picture they are drawn over.
  const FaceSheet faces = MakeFaceSheet(demo::FaceImages(), bridge.palette);
  std::vector<StarterFile> files = {
      {kProjectFileName, Bytes(StarterProject()), std::nullopt},
      {"intro.dlg", Bytes(StarterScript()), std::nullopt},
      {"starbase.png", {}, demo::StarbasePicture()},
      {"bridge.png", {}, bridge},
      {"scan.png", {}, demo::ScanPicture()},
      {"faces.png", {}, faces.sheet},
      {"faces.txt", Bytes(faces.cuts), std::nullopt},
      {"font.bdf", Bytes(FontAsBdf(demo::FontGlyphs())), std::nullopt},
      {"tune.mod", WriteClassicModule(DemoTuneModule()), std::nullopt},
      {"scores.top", Bytes(demo::Scores()), std::nullopt},
  };
  const std::vector<png::IndexedImage> frames = demo::DockingFrames();
  for (size_t i = 0; i < frames.size(); ++i)
    files.push_back({std::filesystem::path("docking") / FrameName(i), {}, frames[i]});
  return files;
}

int NewCommand(const std::filesystem::path& folder, Console& console) {
  if (!FolderIsEmptyOrMissing(folder, console)) return kExitDataProblem;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    console.err << folder.string() << ": cannot create the folder (" << ec.message() << ")\n";
    return kExitDataProblem;
  }
  const std::vector<StarterFile> files = StarterFiles();
  for (const StarterFile& file : files) {
    // Files already written stay in place after a failure, so a second run refuses the folder
    // until it is emptied.
    if (!WriteStarterFile(folder, file, console)) return kExitDataProblem;
  }
  console.out << folder.string() << ": a starter intro of " << files.size()
              << " files; build it with: introkit build " << folder.string() << "\n";
  return kExitOk;
}

}  // namespace introkit::project
