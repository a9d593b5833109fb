// "faces.ico": each eye frame and mouth shape is the bridge picture with the
// feature redrawn, cut to the box where the panel draws it. A pixel is
// opaque where any state of the feature differs from any other (and one
// pixel around), so that every image fully covers the one before it; the
// rest is colour 0 and lets the face show through.
#include <stdexcept>

#include "demo.h"
#include "faces.h"

namespace introkit::demo {

namespace {

using Drawer = void (*)(Canvas&, const FaceSpec&, int);

std::vector<ImageRecord> FeatureImages(const Canvas& base, const FaceSpec& face, const Box& box,
                                       Drawer draw, int first, int last) {
  std::vector<Canvas> states;
  for (int s = first; s <= last; ++s) {
    states.push_back(base);
    draw(states.back(), face, s);
  }
  std::vector<uint8_t> varies(size_t(box.w) * box.h, 0);
  for (int y = 0; y < box.h; ++y) {
    for (int x = 0; x < box.w; ++x) {
      for (const Canvas& state : states) {
        if (state.At(box.x + x, box.y + y) != states[0].At(box.x + x, box.y + y))
          varies[size_t(y) * box.w + x] = 1;
      }
    }
  }
  auto opaque = [&](int x, int y) {
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        const int i = x + dx, j = y + dy;
        if (i >= 0 && j >= 0 && i < box.w && j < box.h && varies[size_t(j) * box.w + i])
          return true;
      }
    }
    return false;
  };
  std::vector<ImageRecord> images;
  for (const Canvas& state : states) {
    ImageRecord image{uint16_t(box.w), uint16_t(box.h), {}};
    for (int y = 0; y < box.h; ++y) {
      for (int x = 0; x < box.w; ++x) {
        const uint8_t pixel = opaque(x, y) ? state.At(box.x + x, box.y + y) : 0;
        if (opaque(x, y) && pixel == 0) throw std::logic_error("face pixel of colour 0");
        image.pixels.push_back(pixel);
      }
    }
    images.push_back(std::move(image));
  }
  return images;
}

}  // namespace

std::vector<ImageRecord> FaceImages() {
  const Canvas base(BridgePicture());
  std::vector<ImageRecord> images;
  for (const FaceSpec* face : {&SpeakerAFace(), &SpeakerBFace()}) {
    for (auto& image : FeatureImages(base, *face, face->eyes, DrawEyes, 0, 2))
      images.push_back(std::move(image));
    for (auto& image : FeatureImages(base, *face, face->mouth, DrawMouth, 1, face->mouth_shapes))
      images.push_back(std::move(image));
  }
  return images;
}

}  // namespace introkit::demo
