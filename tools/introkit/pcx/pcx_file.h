// 256-colour PCX pictures as the player reads them: writing one the player
// can show, decoding one exactly as the player does, and correcting the size
// words of one saved by a paint program.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "media/png_file.h"

namespace introkit {

inline constexpr uint32_t kScreenWidth = 320;
inline constexpr uint32_t kScreenHeight = 200;
inline constexpr size_t kPcxHeaderSize = 128;

// A 256-colour PCX of the image: the standard header with the pixel size also
// at offsets 12/14 (where the player reads it), rows of exactly `width`
// bytes, then 0Ch and the 8-bit palette (missing entries black). The image
// must be 1x1 to 320x200; `error` says why when it is not.
std::optional<std::vector<uint8_t>> EncodePcx(const png::IndexedImage& image, std::string* error);

enum class PcxGeometry {
  kFullScreen,  // the full-screen loader: width and height words at 12/14
  kPlaced,      // the placed-picture command: Xmax/Ymax at 8/10
};

// Why the bytes are no PCX picture that the player could show: too short for
// a header and a palette, another manufacturer byte than 0Ah or another
// encoding than 1 (run-length); none when they are one.
std::optional<std::string> PcxFileProblem(std::span<const uint8_t> file);

// The picture as the player puts it into a cleared 320x200 screen, cut to its
// width x height (at most 320x200), with the palette of the file's last 768
// bytes taken to 6 bits and shown as 8-bit colours. nullopt with a reason for
// a file with a PcxFileProblem, an empty picture, or sizes that need more
// pixel data than the file holds before its palette (the player would draw
// its stale read buffer there).
std::optional<png::IndexedImage> DecodePcx(std::span<const uint8_t> file, PcxGeometry geometry,
                                           std::string* error);

// The 256 colours of the file's last 768 bytes as the player loads them
// (each component >> 2), shown as 8-bit colours. The file must hold 768 bytes.
std::vector<png::Rgb> PcxPalette(std::span<const uint8_t> file);

struct PcxSizeFix {
  uint16_t old_width = 0, old_height = 0;  // the words found at 12/14
  uint16_t width = 0, height = 0;          // the pixel size from Xmin..Xmax, Ymin..Ymax
  uint16_t padded_row = 0;                 // bytes per line before, when the rows were padded
  bool changed() const { return old_width != width || old_height != height; }
};

// Puts the pixel size into the words at 12/14. Rows padded beyond the width
// (paint programs pad odd widths), which the player cannot skip, are
// re-encoded without the padding; the file is then written anew with the
// same pixels and palette. Refuses (nullopt and a reason) a file that is not
// a single-plane 8-bit PCX, rows shorter than the width, and padded data that
// ends early or belongs to a picture larger than the screen.
std::optional<PcxSizeFix> FixPcxSize(std::vector<uint8_t>& file, std::string* error);

// A 6-bit DAC component as an 8-bit colour component.
inline uint8_t DacTo8Bit(uint8_t v) { return static_cast<uint8_t>((v << 2) | (v >> 4)); }

}  // namespace introkit
