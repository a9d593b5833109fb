// Quantise through libimagequant; the studio page, which has no
// libimagequant, links a Quantise of its own instead.
#include <libimagequant.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "images/quantise.h"

namespace introkit {

namespace {

// libimagequant's objects, each freed by its own function.
template <typename T, void (*Free)(T*)>
struct Freer {
  void operator()(T* p) const {
    if (p) Free(p);
  }
};
using Attr = std::unique_ptr<liq_attr, Freer<liq_attr, liq_attr_destroy>>;
using Histogram = std::unique_ptr<liq_histogram, Freer<liq_histogram, liq_histogram_destroy>>;
using Image = std::unique_ptr<liq_image, Freer<liq_image, liq_image_destroy>>;
using Result = std::unique_ptr<liq_result, Freer<liq_result, liq_result_destroy>>;

// Widens three bytes a pixel to the four that liq_image_create_rgba reads, with alpha 255 so that
// each pixel counts as opaque.
std::vector<uint8_t> Rgba(const png::RgbImage& picture) {
  std::vector<uint8_t> rgba(size_t{picture.width} * picture.height * 4);
  for (size_t i = 0; i < rgba.size() / 4; ++i) {
    for (size_t c = 0; c < 3; ++c) rgba[4 * i + c] = picture.pixels[3 * i + c];
    rgba[4 * i + 3] = 255;
  }
  return rgba;
}

// Straight-line distance in RGB: from (0, 0, 0) to (3, 4, 0) it is 5.
double Distance(const uint8_t* pixel, const png::Rgb& colour) {
  double sum = 0;
  for (size_t c = 0; c < 3; ++c) {
    const double d = static_cast<double>(pixel[c]) - colour[c];
    sum += d * d;
  }
  return std::sqrt(sum);
}

// The index of `colour` in the given palette (libimagequant orders the fixed
// colours in a palette of its own).
uint8_t IndexIn(const std::vector<png::Rgb>& palette, const liq_color& colour) {
  // The first match wins, so of two equal entries in the palette only the lower index is given
  // out; a colour with no match gives 0.
  for (size_t i = 0; i < palette.size(); ++i) {
    if (palette[i] == png::Rgb{colour.r, colour.g, colour.b}) return static_cast<uint8_t>(i);
  }
  return 0;
}

}  // namespace

std::optional<Quantised> Quantise(std::span<const png::RgbImage> pictures,
                                  const QuantiseOptions& options, std::string* error) {
  Attr attr(liq_attr_create());
  // A given palette sets the count by its size and options.colours is then ignored. Indexes are
  // single bytes, hence the limit of 256.
  const size_t colours = options.palette ? options.palette->size() : options.colours;
  if (!attr || colours < 2 || colours > 256 ||
      liq_set_max_colors(attr.get(), static_cast<int>(colours)) != LIQ_OK) {
    *error = "cannot quantise to " + std::to_string(colours) + " colours";
    return std::nullopt;
  }
  // One histogram gathers the colours of every picture, which is what lets a single palette serve
  // the whole set.
  Histogram histogram(liq_histogram_create(attr.get()));
  std::vector<std::vector<uint8_t>> rgba;  // libimagequant reads these until the remapping
  std::vector<Image> images;
  for (const png::RgbImage& picture : pictures) {
    // When the outer vector grows it moves the inner ones, whose buffers stay where they are, so
    // the pointers given to earlier images remain valid.
    rgba.push_back(Rgba(picture));
    images.emplace_back(liq_image_create_rgba(attr.get(), rgba.back().data(),
                                              static_cast<int>(picture.width),
                                              static_cast<int>(picture.height), 0));
    if (!images.back() ||
        liq_histogram_add_image(histogram.get(), attr.get(), images.back().get()) != LIQ_OK) {
      *error = "libimagequant cannot take the picture";
      return std::nullopt;
    }
  }
  // Fixed colours must be in the histogram before it is quantised. They carry alpha 255 to match
  // the opaque pixels from Rgba.
  if (options.palette) {
    for (const png::Rgb& c : *options.palette)
      liq_histogram_add_fixed_color(histogram.get(), liq_color{c[0], c[1], c[2], 255}, 0);
  }
  liq_result* raw = nullptr;
  if (liq_histogram_quantize(histogram.get(), attr.get(), &raw) != LIQ_OK) {
    *error = "libimagequant cannot find a palette for the picture";
    return std::nullopt;
  }
  Result result(raw);
  liq_set_dithering_level(result.get(), options.dither ? 1.0f : 0.0f);

  // The palette is fetched before any remapping because libimagequant may otherwise refine it
  // while remapping; the pictures must all share these entries.
  const liq_palette* found = liq_get_palette(result.get());
  std::vector<png::Rgb> palette;
  // Maps libimagequant's index to the caller's. With a given palette of black, red and a found
  // order of red, black it holds {1, 0}, so a remapped pixel of 0 becomes 1. Without a given
  // palette each index maps to itself.
  std::vector<uint8_t> to_given(found->count);
  for (unsigned i = 0; i < found->count; ++i) {
    palette.push_back({found->entries[i].r, found->entries[i].g, found->entries[i].b});
    to_given[i] =
        options.palette ? IndexIn(*options.palette, found->entries[i]) : static_cast<uint8_t>(i);
  }
  Quantised quantised;
  const std::vector<png::Rgb>& final_palette = options.palette ? *options.palette : palette;
  std::vector<bool> used(256, false);
  double total = 0;
  size_t pixels = 0;
  for (size_t k = 0; k < pictures.size(); ++k) {
    png::IndexedImage image{pictures[k].width, pictures[k].height, {}, final_palette};
    image.pixels.resize(size_t{image.width} * image.height);
    // images[k] was made from pictures[k], so both keep the input order and the output does too.
    if (liq_write_remapped_image(result.get(), images[k].get(), image.pixels.data(),
                                 image.pixels.size()) != LIQ_OK) {
      *error = "libimagequant cannot remap the picture";
      return std::nullopt;
    }
    for (size_t i = 0; i < image.pixels.size(); ++i) {
      image.pixels[i] = to_given[image.pixels[i]];
      used[image.pixels[i]] = true;
      // The error is taken from the original pixel to its final colour, after dithering, so the
      // spread that dithering adds is part of the mean.
      total += Distance(&pictures[k].pixels[3 * i], final_palette[image.pixels[i]]);
    }
    pixels += image.pixels.size();
    quantised.images.push_back(std::move(image));
  }
  // Every image leaves with at least 256 palette entries. The black filler comes after the
  // counting and no pixel names it, so colours_used does not include it.
  if (final_palette.size() < 256) {
    for (auto& image : quantised.images) image.palette.resize(256, png::Rgb{0, 0, 0});
  }
  quantised.colours_used = static_cast<size_t>(std::count(used.begin(), used.end(), true));
  // Without pixels the mean is 0 rather than a division by zero.
  quantised.mean_error = pixels ? total / static_cast<double>(pixels) : 0;
  return quantised;
}

}  // namespace introkit
