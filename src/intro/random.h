// The run-wide pseudo-random generator, a 32-bit linear congruential one.
#pragma once

#include <cstdint>

namespace intro {

class Random {
 public:
  void Seed(uint32_t seed) { seed_ = seed; }
  // A number below n: the new seed (unsigned) times n, divided by 2^32.
  uint16_t Below(uint16_t n) {
    seed_ = seed_ * 134775813u + 1u;
    return static_cast<uint16_t>((uint64_t{seed_} * n) >> 32);
  }
  uint32_t seed() const { return seed_; }

 private:
  uint32_t seed_ = 0;
};

}  // namespace intro
