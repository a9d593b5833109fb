// `introkit new DIR`: a starter intro folder that builds into a playable
// intro. Its placeholders come from the demo's generators: the pictures as
// indexed PNGs, the faces as a PNG sheet with its cut sheet, the font as a
// BDF, the tune as a classic module, the docking animation as a folder of
// frames; the script is a short one with a comment on each command, and
// intro.toml says how each member is made.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "console.h"
#include "media/png_file.h"
#include "images/image_records.h"

namespace introkit::project {

struct StarterFile {
  std::filesystem::path path;                // relative to the folder
  std::vector<uint8_t> bytes;                // the file, unless it is a picture
  std::optional<png::IndexedImage> picture;  // written as an indexed PNG
};

// Every file of the starter folder.
std::vector<StarterFile> StarterFiles();

// The starter's script: a comment line before each command, every command
// used, the end marker last, each line ended by a line feed.
std::string StarterScript();

// The starter's intro.toml.
std::string StarterProject();

// The faces on one sheet with the speakers' picture's palette, and the cut
// sheet ("x y w h" a line, in set order) that takes them back out.
struct FaceSheet {
  png::IndexedImage sheet;
  std::string cuts;
};
FaceSheet MakeFaceSheet(const std::vector<ImageRecord>& faces,
                        const std::vector<png::Rgb>& palette);

// The font's glyphs as a BDF font that `font from-bdf --shadow` turns back
// into the same glyphs: ink is colour 254 in the glyphs, the shadow (253)
// is left to the converter.
std::string FontAsBdf(const std::vector<ImageRecord>& glyphs);

// Writes the starter into `folder`, which must not exist or be empty.
int NewCommand(const std::filesystem::path& folder, Console& console);

}  // namespace introkit::project
