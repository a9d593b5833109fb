// Pictures from any PNG: an indexed PNG keeps its own indexes; an RGB or
// RGBA one is quantised with libimagequant, to a given palette or to the
// pictures' own colours (one palette for a whole set that shares it),
// dithered unless told not to. Deterministic: the same input gives the same
// indexes every run.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "console.h"
#include "media/png_file.h"

namespace introkit {

struct QuantiseOptions {
  const std::vector<png::Rgb>* palette = nullptr;  // none: the pictures' own colours
  bool dither = true;
  size_t colours = 256;  // of the pictures' own palette
};

struct Quantised {
  std::vector<png::IndexedImage> images;  // one palette, in the same order as the input
  size_t colours_used = 0;
  double mean_error = 0;  // RGB distance from each pixel to the colour it became, on average
};

// Quantises the pictures to one palette. nullopt and the reason when
// libimagequant cannot.
std::optional<Quantised> Quantise(std::span<const png::RgbImage> pictures,
                                  const QuantiseOptions& options, std::string* error);

// The pictures of `paths` sharing one palette: indexed PNGs as they are
// (each must be one), or, when they are all RGB or RGBA, quantised together
// with a line for the author saying how many colours and what error. nullopt
// after the message naming the file.
std::optional<std::vector<png::IndexedImage>> ReadPictures(
    std::span<const std::filesystem::path> paths, const QuantiseOptions& options, Console& console);

// What the command line says about RGB input: the picture whose palette to
// quantise to (an indexed PNG), and whether to dither.
struct ColourChoice {
  std::optional<std::filesystem::path> palette;
  bool dither = true;
};

// The pictures of `paths` by the command line's choice; nullopt after the
// message.
std::optional<std::vector<png::IndexedImage>> ReadPictures(
    std::span<const std::filesystem::path> paths, const ColourChoice& choice, Console& console);

}  // namespace introkit
