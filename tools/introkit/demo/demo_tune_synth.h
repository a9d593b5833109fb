// The demo tune's instruments, synthesized with integer arithmetic only, so
// that every machine makes the same bytes. Each sample is meant to be played
// at the player's note 0 = 8192 samples a second.
#pragma once

#include <cstdint>
#include <vector>

namespace introkit::demo {

struct Instrument {
  std::vector<int8_t> data;  // an even number of bytes
  uint16_t loop_start = 0;   // in bytes, even
  uint16_t loop_length = 0;  // in bytes, even; 0 = plays once
};

// sin(2 pi phase / 65536) x 32767, from Bhaskara's rational approximation
// (error below 0.2 %), exact integers.
int32_t FixedSine(uint32_t phase);

Instrument Kick();        // a falling sine thump, 0.25 s, plays once
Instrument Snare();       // noise over a short tone, 0.2 s, plays once
Instrument HiHat();       // high-passed noise, 0.05 s, plays once
Instrument Bass();        // a soft saw, one period of 64 bytes (128 Hz at note 0), looped
Instrument Lead();        // a hollow square, one period of 32 bytes (256 Hz at note 0), looped
Instrument MinorChord();  // root, minor third, fifth in just ratios 10:12:15, looped
Instrument MajorChord();  // root, major third, fifth in just ratios 4:5:6, looped

}  // namespace introkit::demo
