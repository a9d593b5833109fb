// The two members whose encoders live elsewhere in the toolkit: the
// animation's frame-delta encoding and the demo's tune.
#pragma once

#include <cstdint>
#include <vector>

#include "media/png_file.h"

namespace introkit::demo {

// The animation member of the frames (key frame first, one palette).
std::vector<uint8_t> AnimationMember(const std::vector<png::IndexedImage>& frames);

// The packed music module "vel3.4md".
std::vector<uint8_t> TuneMember();

}  // namespace introkit::demo
