// The graphics subsystem as one module: the display, the palettes, the
// pictures, the image table, the font and the animation player, with its one
// initialisation.
#pragma once

#include <cstdint>

#include "gfx/animation.h"
#include "gfx/display.h"
#include "gfx/font.h"
#include "gfx/image_set.h"
#include "gfx/palette.h"
#include "gfx/pcx.h"

namespace gfx {

class Graphics {
 public:
  Graphics(runtime::Runtime& runtime, bank::Bank& bank, uint8_t& master_volume)
      : display(runtime),
        palettes(runtime, master_volume),
        pictures(bank, display, palettes),
        images(runtime, bank),
        font(runtime, bank, display, images),
        animation(runtime, bank, display) {}

  // Clears the glyph table, chooses the page operations, registers the
  // display's shutdown procedure.
  void InitGraphics() {
    font.ClearGlyphTable();
    display.InitPageOperations();
    display.RegisterShutdownGraphics();
  }

  Display display;
  Palettes palettes;
  PcxPictures pictures;
  ImageSet images;
  Font font;
  Animation animation;
};

}  // namespace gfx
