// Classic modules to the player's packed module member ("4md") and back.
// The member keeps the classic header and patterns and stores each sample
// as 4-bit values, two to a byte, the high nibble first.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "music/music_mod.h"

namespace introkit {

// How much one sample lost by being quantised to 4 bits.
struct SampleQuantisation {
  size_t number = 0;  // 1..31
  std::string name;
  size_t bytes = 0;
  bool silent = false;    // all zero: nothing to lose
  bool lossless = false;  // every value was a multiple of 16 already
  double noise_db = 0;    // noise power below the signal's, in dB, when neither
};

struct PackReport {
  std::vector<std::string> ignored;  // what the player does not play as the module asks
  std::vector<std::string> mended;   // what was changed so that the player can play it
  std::vector<SampleQuantisation> samples;
};

struct PackResult {
  std::optional<std::vector<uint8_t>> member;
  std::string error;  // the limit of the player that the module breaks
  PackReport report;
};

// The packed member of a module; refused when the module breaks a limit of
// the player (song length, pattern count, sample length).
PackResult PackModule(const ClassicModule& module);

// The nibble of the 4-bit value nearest to a signed 8-bit sample.
uint8_t QuantiseToNibble(int8_t sample);

struct UnpackResult {
  std::optional<ClassicModule> module;
  std::string error;                  // the member cannot be read at all
  std::vector<std::string> limits;    // limits of the player that the member breaks
  std::vector<std::string> warnings;  // e.g. data cut short by the end of the member
};

// Reads a packed member the way the player's loader does, without ever
// reading past its end, into a classic module with 8-bit samples
// (each nibble v as v x 16).
UnpackResult UnpackModule(std::span<const uint8_t> member);

// The number of patterns the player reads: 1 + the highest pattern number
// among the order entries that the song length covers.
size_t PlayedPatternCount(const ClassicModule& module);

}  // namespace introkit
