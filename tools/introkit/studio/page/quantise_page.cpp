// The page's Quantise, in place of images/quantise_liq.cpp: libimagequant
// is not built for the page, so an RGB picture that a recipe would quantise
// is refused with a message that says so (ReadPictures names the file).
// Palette PNGs, which keep their own indexes, need no quantiser.
#include "images/quantise.h"

namespace introkit {

std::optional<Quantised> Quantise(std::span<const png::RgbImage>, const QuantiseOptions&,
                                  std::string* error) {
  *error =
      "an RGB picture is quantised by libimagequant, which the page does not have; save it as "
      "an indexed (palette) PNG, or build the folder with introkit build";
  return std::nullopt;
}

}  // namespace introkit
