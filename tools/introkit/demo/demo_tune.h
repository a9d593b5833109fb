// The demo intro's music: an original tune of about a minute that loops,
// for four channels (drums, bass, chords, lead), as the packed module member
// "vel3.4md". The same bytes on every machine.
#pragma once

#include <cstdint>
#include <vector>

#include "music/music_mod.h"

namespace introkit {

// The tune as a classic module, with 8-bit samples.
ClassicModule DemoTuneModule();

// The bytes of the member "vel3.4md".
std::vector<uint8_t> DemoTune();

}  // namespace introkit
