// F12 screenshots: the shown picture (from the page and the DAC, or the
// text cells, never from the scaled window) as a numbered PNG.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "media/picture.h"

namespace media {

// Writes `picture` as the first free `intro-NNNN.png` in `folder` (from
// 0001). An existing file is never overwritten, even one made by another
// program at the same moment: the name is taken by creating it exclusively.
// Returns the path written, or nothing with `error` set.
std::optional<std::filesystem::path> SaveScreenshot(const IndexedPicture& picture,
                                                    const std::filesystem::path& folder,
                                                    std::string* error);

}  // namespace media
