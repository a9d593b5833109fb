// A contact sheet of a capture: a dozen frames (or as many as asked) taken
// at even steps through the run, each with the time at which it shows.
#pragma once

#include <cstddef>
#include <filesystem>

#include "capture_folder.h"
#include "console.h"
#include "media/png_file.h"

namespace introkit::video {

inline constexpr size_t kSheetColumns = 4;

// Frame k of `count` is the one on screen at the middle of the k-th of
// `count` equal parts of the run, captioned "m:ss.t".
std::optional<png::RgbImage> ContactSheet(const CaptureFolder& capture, size_t count,
                                          std::string* error);

// The time as the captions write it: minutes, seconds and tenths.
std::string SheetTime(uint64_t ms);

// `introkit sheet CAPTURE OUT.png [--count N]`.
int SheetCommand(const std::filesystem::path& capture, const std::filesystem::path& out,
                 size_t count, Console& console);

}  // namespace introkit::video
