/*
 * Reads PNG files into indexed images that the caller can use as one set. The first file picks the
 * path: indexed files are taken as they are, while RGB ones are all loaded and handed to Quantise
 * in one call. The overload for the command line first turns its choice into QuantiseOptions, then
 * calls the other. The first failure prints its message and ends the read with nullopt.
 */
#include "images/quantise.h"

#include <cstdio>

namespace introkit {

namespace {

// A missing or damaged file fails both reads and gives false, so ReadPictures takes the indexed
// path and prints that reader's message.
bool IsNotIndexed(const std::filesystem::path& path) {
  std::string error;
  return !png::ReadIndexed(path, &error) && png::ReadRgb(path, nullptr).has_value();
}

}  // namespace

std::optional<std::vector<png::IndexedImage>> ReadPictures(
    std::span<const std::filesystem::path> paths, const QuantiseOptions& options,
    Console& console) {
  // An empty list also comes this way and gives an empty vector, so paths[0] below is there to
  // use.
  if (paths.empty() || !IsNotIndexed(paths[0])) {
    std::vector<png::IndexedImage> images;
    for (const auto& path : paths) {
      std::string error;
      auto image = png::ReadIndexed(path, &error);
      if (!image) {
        console.err << error << "\n";
        return std::nullopt;
      }
      images.push_back(std::move(*image));
    }
    return images;
  }
  std::vector<png::RgbImage> pictures;
  for (const auto& path : paths) {
    std::string error;
    auto picture = png::ReadRgb(path, &error);
    if (!picture) {
      console.err << error << "\n";
      return std::nullopt;
    }
    pictures.push_back(std::move(*picture));
  }
  std::string error;
  auto quantised = Quantise(pictures, options, &error);
  if (!quantised) {
    console.err << paths[0].string() << ": " << error << "\n";
    return std::nullopt;
  }
  char mean[32];
  std::snprintf(mean, sizeof mean, "%.2f", quantised->mean_error);
  console.out << paths[0].string() << (paths.size() > 1 ? " and the rest" : "")
              << ": RGB quantised to " << quantised->colours_used << " colours"
              << (options.palette ? " of the given palette" : "")
              << (options.dither ? ", dithered" : "") << "; mean error " << mean
              << " (RGB distance per pixel)\n";
  return std::move(quantised->images);
}

std::optional<std::vector<png::IndexedImage>> ReadPictures(
    std::span<const std::filesystem::path> paths, const ColourChoice& choice, Console& console) {
  QuantiseOptions options;
  options.dither = choice.dither;
  std::optional<png::IndexedImage> palette_picture;
  if (choice.palette) {
    std::string error;
    palette_picture = png::ReadIndexed(*choice.palette, &error);
    if (!palette_picture) {
      console.err << error << "\n";
      return std::nullopt;
    }
    // The options only point at the palette, so palette_picture is declared outside this block to
    // outlive the call below.
    options.palette = &palette_picture->palette;
  }
  return ReadPictures(paths, options, console);
}

}  // namespace introkit
