// The "pcx" commands: from-png, to-png and fix.
#pragma once

#include <filesystem>

#include "console.h"
#include "images/quantise.h"
#include "pcx/pcx_file.h"

namespace introkit {

// A PNG of at most 320x200 as a 256-colour PCX the player can show: an
// indexed one as it is, an RGB or RGBA one quantised by `colours`.
int PcxFromPng(const std::filesystem::path& in, const std::filesystem::path& out,
               const ColourChoice& colours, Console& console);

// The picture decoded as the player decodes it, as an indexed PNG.
int PcxToPng(const std::filesystem::path& in, const std::filesystem::path& out,
             PcxGeometry geometry, Console& console);

// A paint program's PCX with the pixel size at 12/14 where it keeps the dpi.
int PcxFix(const std::filesystem::path& in, const std::filesystem::path& out, Console& console);

}  // namespace introkit
