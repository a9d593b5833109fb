// Deterministic sample data for the implode tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace implode::test {

using Bytes = std::vector<uint8_t>;

// Builds sample byte vectors, each from the requested size and a seed. Every generator owns a
// local std::mt19937, whose sequence the C++ standard fixes, so equal arguments give equal bytes
// on every run. Some fill a buffer of the final size, others append whole pieces until the size is
// reached and then cut the excess; size 0 gives an empty vector.
inline Bytes RandomBytes(std::size_t size, uint32_t seed) {
  std::mt19937 rng(seed);
  Bytes out(size);
  for (uint8_t& b : out) b = static_cast<uint8_t>(rng());
  return out;
}

// English-like text from a small vocabulary: many repeats, letters and spaces.
inline Bytes Text(std::size_t size, uint32_t seed = 1) {
  static const char* const kWords[] = {
      "the ",   "intro ", "plays ",  "while ", "music ", "loads, ", "and ",
      "every ", "frame ", "fades ",  "in. ",   "Then ",  "a ",      "logo\r\n",
      "spins ", "over ",  "stars; ", "we ",    "wait ",  "for ",    "keys.\n"};
  std::mt19937 rng(seed);
  Bytes out;
  while (out.size() < size) {
    const std::string word = kWords[rng() % std::size(kWords)];
    out.insert(out.end(), word.begin(), word.end());
  }
  // The last word may overrun: for size 10, "intro " and "plays " make 12 bytes, and the cut
  // leaves "intro play".
  out.resize(size);
  return out;
}

// Picture-like rows: runs of one colour and smooth gradients.
inline Bytes Picture(std::size_t size, uint32_t seed = 2) {
  std::mt19937 rng(seed);
  Bytes out;
  while (out.size() < size) {
    const std::size_t run = 1 + rng() % 40;
    const auto colour = static_cast<uint8_t>(rng());
    if (rng() % 2) {
      out.insert(out.end(), run, colour);
    } else {
      // The cast wraps the gradient past 255: colour 250 with a run of 10 gives 250 to 255, then 0
      // to 3.
      for (std::size_t i = 0; i < run; ++i) out.push_back(static_cast<uint8_t>(colour + i));
    }
  }
  out.resize(size);
  return out;
}

// 8-bit unsigned waveform: a few mixed tones with a little noise.
inline Bytes Samples(std::size_t size, uint32_t seed = 3) {
  std::mt19937 rng(seed);
  Bytes out(size);
  uint32_t phase1 = 0;
  uint32_t phase2 = 0;
  for (std::size_t i = 0; i < size; ++i) {
    phase1 += 1500;
    phase2 += 377;
    const int tri1 = static_cast<int>((phase1 >> 8) & 0xFF) - 128;
    const int tri2 = static_cast<int>((phase2 >> 7) & 0xFF) - 128;
    const int noise = static_cast<int>(rng() % 5) - 2;
    // Each tone adds -42 to 42 and the noise -2 to 2, so the sum stays within 42 to 214 and the
    // cast never wraps.
    out[i] = static_cast<uint8_t>(128 + tri1 / 3 + tri2 / 3 + noise);
  }
  return out;
}

inline Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

}  // namespace implode::test
