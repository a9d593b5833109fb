// The PNG reading of the studio page, which has no libpng: the page decodes
// each PNG of a project itself (a palette PNG with its own indexes, any
// other to RGBA) and hands the picture over here under the PNG's own path.
// png_page.cpp then stands in for png_file.cpp at the link, and its readers
// give the toolkit what libpng would have given for that file. The PNG's
// bytes stay where they are, for the build's fingerprints and copies.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "media/png_file.h"

namespace png::page {

// A palette PNG as the page read it; `alpha` is its tRNS chunk (an alpha per
// palette entry, the rest opaque). False with the reason when it cannot be
// kept.
bool SupplyIndexed(const std::filesystem::path& png, const IndexedImage& image,
                   const std::vector<uint8_t>& alpha, std::string* error);
// Any other PNG, as the browser decoded it.
bool SupplyRgba(const std::filesystem::path& png, const RgbaImage& image, std::string* error);
// A PNG the page could not decode: `what` completes "PNG ..." in the
// readers' messages ("is not a PNG file", "is damaged (...)").
bool SupplyRefusal(const std::filesystem::path& png, const std::string& what, std::string* error);

// Forgets every picture supplied, as the page does when it opens another
// project.
void ForgetAll();

}  // namespace png::page
