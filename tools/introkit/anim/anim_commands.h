// The "anim" commands: make an animation member of PNG frames, show one as
// PNGs, and describe one.
#pragma once

#include <filesystem>
#include <vector>

#include "anim/anim_file.h"
#include "console.h"
#include "media/png_file.h"
#include "images/quantise.h"

namespace introkit {

// KEY and the frames after it: 320x200 PNGs sharing one palette, indexed
// ones as they are, RGB ones quantised together to one palette.
int AnimFromPng(const std::filesystem::path& out, const std::vector<std::filesystem::path>& pngs,
                const ColourChoice& colours, Console& console);

// DIR/000.png (the key frame), DIR/001.png ... (after each delta), and
// DIR/contact.png with every frame small and numbered.
int AnimToPng(const std::filesystem::path& in, const std::filesystem::path& folder,
              Console& console);

// The frame count, each delta's size, the key frame's size and the playing
// time at the script's speed.
int AnimInfo(const std::filesystem::path& in, Console& console);

// Every frame at a quarter of its size, ten to a row, each under its number.
png::IndexedImage AnimationContactSheet(const DecodedAnimation& animation);

}  // namespace introkit
