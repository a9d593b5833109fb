/*
 * Builds the two members by handing the work to EncodeAnimation and DemoTune, turning an encoder's
 * error text into an exception.
 */
#include "adapters.h"

#include <stdexcept>
#include <string>

#include "anim/anim_file.h"
#include "demo/demo_tune.h"

namespace introkit::demo {

std::vector<uint8_t> AnimationMember(const std::vector<png::IndexedImage>& frames) {
  AnimationFrames animation;
  // Only the first frame's palette is used; at() throws std::out_of_range without frames or with
  // fewer than 256 entries.
  for (size_t i = 0; i < 256; ++i) {
    for (size_t k = 0; k < 3; ++k) animation.palette[i * 3 + k] = frames.at(0).palette.at(i)[k];
  }
  for (const png::IndexedImage& frame : frames) animation.frames.push_back(frame.pixels);
  std::string error;
  auto member = EncodeAnimation(animation, &error);
  if (!member) throw std::runtime_error("docking.ani: " + error);
  return *member;
}

std::vector<uint8_t> TuneMember() { return DemoTune(); }

}  // namespace introkit::demo
